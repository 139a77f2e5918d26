// The script language of ui_script.h: parsing, and a responder that runs a script on a request.
#include "platform/ui_script.h"

#include "platform/dialogs.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace platform::ui {

namespace {

bool IsNumber(const std::string& word) {
    std::size_t i = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (i >= word.size()) return false;
    for (; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    return word.size() < 11;
}

int Number(const std::string& word) {
    return static_cast<int>(std::strtol(word.c_str(), nullptr, 10));
}

bool ButtonId(const std::string& word, int& id) {
    static const std::map<std::string, int> names = {
        {"ok", kIdOk}, {"cancel", kIdCancel}, {"apply", kIdApply}, {"yes", kIdYes}, {"no", kIdNo}};
    std::string lower;
    for (const char c : word)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto found = names.find(lower);
    if (found != names.end()) {
        id = found->second;
        return true;
    }
    if (!IsNumber(word)) return false;
    id = Number(word);
    return true;
}

// Splits one command into words: blanks separate, double quotes group, \" and \\ inside quotes.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        if (i >= text.size()) break;
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\'))
                    word += text[i++];
                else
                    word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                word += text[i++];
        }
        words.push_back(word);
    }
    return true;
}

// The number of arguments each command takes, at least and at most.
struct Arity {
    std::size_t least, most;
};
const std::map<std::string, Arity>& Commands() {
    static const std::map<std::string, Arity> commands = {
        {"expect", {1, 1}}, {"press", {1, 1}}, {"select", {1, 2}}, {"dblclick", {0, 2}},
        {"choose", {1, 2}}, {"type", {2, 2}},  {"leave", {1, 1}},  {"spin", {2, 2}},
        {"tab", {1, 1}},    {"close", {0, 0}}, {"folder", {1, 1}}, {"show", {0, 0}}};
    return commands;
}

std::string Join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The first control of one of the kinds.
int FirstOf(const Dialog& dialog, std::initializer_list<ControlKind> kinds) {
    for (const Control& c : dialog.Controls())
        for (const ControlKind k : kinds)
            if (c.kind == k) return c.id;
    return 0;
}

class ScriptRun {
  public:
    explicit ScriptRun(Request& request) : request_(request) {
        if (request.kind == Request::Kind::Dialog && request.dialog != nullptr) {
            Modal* modal = static_cast<Modal*>(request.dialog);
            dialog_ = dynamic_cast<Dialog*>(modal);
            sheet_ = dynamic_cast<PropertySheet*>(modal);
        }
        if (request.IsOkOnlyBox()) answer_ = kIdOk;
    }

    int Run(const std::vector<ScriptCommand>& commands) {
        for (const ScriptCommand& command : commands) {
            const std::string why = Do(command.words);
            if (!why.empty()) {
                request_.text += "script: " + Join(command.words) + ": " + why + "\n";
                if (request_.kind != Request::Kind::MessageBox) answer_ = kIdCancel;
                break;
            }
        }
        if (dialog_ != nullptr) return dialog_->IsOpen() ? kIdCancel : dialog_->Result();
        if (sheet_ != nullptr) return sheet_->IsOpen() ? kIdCancel : sheet_->Result();
        return answer_;
    }

  private:
    // The dialog that page-level commands act on.
    Dialog* Target() const {
        if (dialog_ != nullptr) return dialog_;
        if (sheet_ != nullptr && sheet_->PageCount() > 0) return &sheet_->Page(sheet_->ActivePage());
        return nullptr;
    }

    bool Open() const {
        return (dialog_ != nullptr && dialog_->IsOpen()) || (sheet_ != nullptr && sheet_->IsOpen());
    }

    std::string Do(const std::vector<std::string>& w) {
        const std::string& name = w[0];
        if (name == "show") {
            if (dialog_ != nullptr)
                request_.text += dialog_->Describe();
            else if (sheet_ != nullptr)
                request_.text += sheet_->Describe();
            return std::string();
        }
        if (name == "expect") {
            const bool isDialog = request_.kind == Request::Kind::Dialog;
            if (!isDialog || request_.templateId != Number(w[1]))
                return isDialog ? "this is dialog " + std::to_string(request_.templateId)
                                : "this is not a dialog";
            return std::string();
        }
        if (name == "folder") {
            if (request_.kind != Request::Kind::FolderBrowser) return "not a folder browser";
            request_.folder = w[1];
            answer_ = kIdOk;
            return std::string();
        }
        if (name == "press") {
            int id = 0;
            ButtonId(w[1], id);
            if (request_.kind != Request::Kind::Dialog) {
                answer_ = id;
                return std::string();
            }
            if (sheet_ != nullptr && (id == kIdOk || id == kIdCancel || id == kIdApply))
                return sheet_->Press(id) ? std::string() : "not done";
        }
        if (name == "tab") {
            if (sheet_ == nullptr) return "not a property sheet";
            return sheet_->Activate(static_cast<std::size_t>(Number(w[1]))) ? std::string() : "not done";
        }
        Dialog* target = Target();
        if (target == nullptr) return "not a dialog";
        if (!Open()) return "the dialog is closed";
        bool done = false;
        if (name == "press") {
            int id = 0;
            ButtonId(w[1], id);
            done = target->Press(id);
        } else if (name == "select") {
            const int id = w.size() == 3 ? Number(w[1])
                                         : FirstOf(*target, {ControlKind::ListView, ControlKind::ListBox,
                                                             ControlKind::DropDownList});
            done = target->Has(id) && target->Select(id, Number(w.back()));
        } else if (name == "dblclick") {
            const int id = w.size() >= 2 ? Number(w[1])
                                         : FirstOf(*target, {ControlKind::ListView, ControlKind::ListBox});
            done = target->Has(id) && target->DoubleClick(id, w.size() == 3 ? Number(w[2]) : -1);
        } else if (name == "choose") {
            const int id = w.size() == 3 ? Number(w[1]) : FirstOf(*target, {ControlKind::RadioGroup});
            if (!target->Has(id)) return "no radio group";
            int index = -1;
            if (IsNumber(w.back())) {
                index = Number(w.back());
            } else {
                const auto& items = target->Get(id).items;
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (items[i] == w.back()) index = static_cast<int>(i);
            }
            done = target->Choose(id, index);
        } else if (name == "type") {
            done = target->Type(Number(w[1]), w[2]);
        } else if (name == "leave") {
            done = target->Leave(Number(w[1]));
        } else if (name == "spin") {
            done = target->Spin(Number(w[1]), Number(w[2]));
        } else if (name == "close") {
            done = sheet_ != nullptr ? sheet_->Close() : target->Close();
        }
        return done ? std::string() : "not done";
    }

    Request& request_;
    Dialog* dialog_ = nullptr;
    PropertySheet* sheet_ = nullptr;
    int answer_ = 0;
};

} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error) {
    std::vector<ScriptCommand> parsed;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A command ends at ';' or a line end outside double quotes.
        std::size_t end = start;
        bool quoted = false;
        while (end < text.size() && (quoted || (text[end] != ';' && text[end] != '\n'))) {
            if (text[end] == '\\' && quoted && end + 1 < text.size())
                ++end;
            else if (text[end] == '"')
                quoted = !quoted;
            ++end;
        }
        ScriptCommand command;
        if (!SplitWords(text.substr(start, end - start), command.words, error)) return false;
        if (!command.words.empty()) {
            const auto found = Commands().find(command.words[0]);
            if (found == Commands().end()) {
                error = "unknown command: " + command.words[0];
                return false;
            }
            const std::size_t arguments = command.words.size() - 1;
            if (arguments < found->second.least || arguments > found->second.most) {
                error = "wrong number of arguments: " + Join(command.words);
                return false;
            }
            const std::string& name = command.words[0];
            // Every argument is a number but the text of "type" and the label of "choose".
            for (std::size_t i = 1; name != "press" && name != "folder" && i < command.words.size(); ++i) {
                const bool textual =
                    (name == "type" && i == 2) || (name == "choose" && i == command.words.size() - 1);
                if (!textual && !IsNumber(command.words[i])) {
                    error = "not a number: " + command.words[i];
                    return false;
                }
            }
            int id = 0;
            if (name == "press" && !ButtonId(command.words[1], id)) {
                error = "not a button: " + command.words[1];
                return false;
            }
            parsed.push_back(std::move(command));
        }
        start = end + 1;
    }
    commands.swap(parsed);
    return true;
}

Responder ScriptResponder(std::vector<ScriptCommand> commands) {
    return [commands = std::move(commands)](Request& request) { return ScriptRun(request).Run(commands); };
}

} // namespace platform::ui
