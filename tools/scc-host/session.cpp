#include "session.h"

#include "names.h"

#include "cvs/dialect.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace scchost {

namespace {

using InitializeFn = SCCRTN (*)(LPVOID*, HWND, LPCSTR, LPSTR, LPLONG, LPSTR, LPLONG, LPLONG);
using UninitializeFn = SCCRTN (*)(LPVOID);
using VersionFn = LONG (*)(void);
using OpenFn = SCCRTN (*)(LPVOID, HWND, LPSTR, LPCSTR, LPCSTR, LPSTR, LPCSTR, LPTEXTOUTPROC, LONG);
using CloseFn = SCCRTN (*)(LPVOID);
using SetOptionFn = SCCRTN (*)(LPVOID, LONG, LONG);
using QueryFn = SCCRTN (*)(LPVOID, LONG, LPCSTR*, LPLONG);
using PopulateFn = SCCRTN (*)(LPVOID, enum SCCCOMMAND, LONG, LPCSTR*, POPLISTFUNC, LPVOID, LPLONG, LONG);
using FilesFn = SCCRTN (*)(LPVOID, HWND, LONG, LPCSTR*, LONG, LPCMDOPTS);
using FilesCommentFn = SCCRTN (*)(LPVOID, HWND, LONG, LPCSTR*, LPCSTR, LONG, LPCMDOPTS);
using CheckinFn = SCCRTN (*)(LPVOID, HWND, LONG, LPSTR*, LPCSTR, LONG, LPCMDOPTS);
using AddFn = SCCRTN (*)(LPVOID, HWND, LONG, LPCSTR*, LPCSTR, LONG*, LPCMDOPTS);
using DiffFn = SCCRTN (*)(LPVOID, HWND, LPCSTR, LONG, LPCMDOPTS);
using PropertiesFn = SCCRTN (*)(LPVOID, HWND, LPCSTR);
using RunSccFn = SCCRTN (*)(LPVOID, HWND, LONG, LPCSTR*);
using GetProjPathFn = SCCRTN (*)(LPVOID, HWND, LPSTR, LPSTR, LPSTR, LPSTR, BOOL, LPBOOL);
using AddFromSccFn = SCCRTN (*)(LPVOID, HWND, LPLONG, LPCSTR**);
using RenameFn = SCCRTN (*)(LPVOID, HWND, LPCSTR, LPCSTR);
using CommandOptionsFn = SCCRTN (*)(LPVOID, HWND, enum SCCCOMMAND, LPCMDOPTS*);

// The SCCCOMMAND value of a command's name in the host's words, or -1.
int CommandNamed(const std::string& name) {
    static const char* const kNames[] = {"get",  "checkout", "checkin", "undo",       "add",    "remove",
                                         "diff", "history",  "rename",  "properties", "options"};
    for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i)
        if (name == kNames[i]) return i;
    return -1;
}

// Headless UI hooks of the provider library, present in builds without a screen.
using PushAnswerFn = void (*)(int);
using ShownCountFn = int (*)(void);
using ShownFn = int (*)(int, const char**, const char**, unsigned*, int*);
using ShownKindFn = int (*)(int, int*, int*);
using PushScriptFn = int (*)(const char*);
using ScriptErrorFn = const char* (*)(void);

std::ostream* textOutStream = nullptr;

// With SCC_HOST_TIMES set, each text-out line and the end of each command say how many milliseconds
// into the command they came: whether a long run's progress reaches the IDE while the client works.
bool showTimes = std::getenv("SCC_HOST_TIMES") != nullptr;
std::chrono::steady_clock::time_point commandStarted;

long long MillisecondsIntoCommand() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 commandStarted)
        .count();
}

// Prints `text` line by line, each line behind "    | "; a last line without a line end is printed
// too. Carriage returns are dropped when `dropReturns` is set.
void PrintLines(std::ostream& out, const char* text, bool dropReturns) {
    std::string line;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == '\n') {
            out << "    | " << line << '\n';
            line.clear();
        } else if (!dropReturns || *p != '\r') {
            line += *p;
        }
    }
    if (!line.empty()) out << "    | " << line << '\n';
}

// The client that the settings beside the provider name (CVSCMD), and which dialect the provider
// speaks to it: what that client answers to --version, judged as the provider judges it.
std::string ClientOfSettings(const std::string& libraryPath) {
    const std::filesystem::path settings = std::filesystem::path(libraryPath).parent_path() / "config.ini";
    std::ifstream in(settings);
    std::string line, client;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 7, "CVSCMD=") == 0) {
            client = line.substr(7);
            break;
        }
    }
    if (client.empty()) return "none named in " + settings.string();
#ifdef _WIN32
    // cmd.exe takes the line between its outermost quotes as it is.
    const std::string command = "\"\"" + client + "\" --version 2>&1\"";
    FILE* pipe = _popen(command.c_str(), "r");
#else
    const std::string command = "'" + client + "' --version 2>&1 </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
#endif
    if (pipe == nullptr) return client + " (could not be asked)";
    std::string answer;
    char chunk[512];
    while (answer.size() < 4096 && std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        answer += chunk;
#ifdef _WIN32
    _pclose(pipe);
#else
    pclose(pipe);
#endif
    return corvane::ClassifyVersionBanner(answer).Describe();
}

// Cancel mode, as an IDE with a Cancel of its own has it: the calls that frame each run are counted
// (the polls come four times a second; printing each would drown the rest) and told at the end of the
// command; with `cancel <ms>`, the first poll that comes that many milliseconds into a command is
// answered with cancel, and so is every call after it in that command.
struct CancelModeCalls {
    int starts = 0, polls = 0, stops = 0;
    long long cancelAfterMs = -1;
    bool answered = false;
} cancelMode;

LONG TextOut(LPSTR text, LONG type) {
    if (type == SCC_MSG_STARTCANCEL || type == SCC_MSG_DOCANCEL || type == SCC_MSG_STOPCANCEL) {
        (type == SCC_MSG_STARTCANCEL ? cancelMode.starts : type == SCC_MSG_DOCANCEL ? cancelMode.polls
                                                                                   : cancelMode.stops)++;
        if (type == SCC_MSG_DOCANCEL && !cancelMode.answered && cancelMode.cancelAfterMs >= 0 &&
            MillisecondsIntoCommand() >= cancelMode.cancelAfterMs) {
            cancelMode.answered = true;
            if (textOutStream != nullptr) {
                *textOutStream << "  text-out answered cancel to a poll";
                if (showTimes) *textOutStream << " at " << MillisecondsIntoCommand() << " ms";
                *textOutStream << '\n';
            }
        }
        return cancelMode.answered ? SCC_MSG_RTN_CANCEL : SCC_MSG_RTN_OK;
    }
    if (textOutStream != nullptr) {
        *textOutStream << "  text-out (type " << type;
        if (showTimes)
            *textOutStream << ") at " << MillisecondsIntoCommand() << " ms:\n";
        else
            *textOutStream << "):\n";
        // The callback takes one line a call, without its line end.
        if (text != nullptr && std::strpbrk(text, "\r\n") != nullptr)
            *textOutStream << "  text-out holds a line break\n";
        PrintLines(*textOutStream, text, true);
    }
    return cancelMode.answered ? SCC_MSG_RTN_CANCEL : SCC_MSG_RTN_OK;
}

BOOL Populate(LPVOID data, BOOL add, LONG status, LPSTR path) {
    auto* out = static_cast<std::ostream*>(data);
    *out << "  populate: " << (add ? "add " : "drop ") << path << " [" << StatusNames(status) << "]\n";
    return 1;
}

std::vector<LPCSTR> Pointers(const std::vector<std::string>& files) {
    std::vector<LPCSTR> pointers;
    for (const std::string& f : files)
        pointers.push_back(f.c_str());
    return pointers;
}

// Splits "file[:flags]" words of the add command.
LONG AddFlags(std::string& word) {
    const std::size_t colon = word.rfind(':');
    if (colon == std::string::npos || colon < 2) return 0;
    const std::string flag = word.substr(colon + 1);
    LONG value = -1;
    if (flag == "text")
        value = SCC_FILETYPE_TEXT;
    else if (flag == "binary")
        value = SCC_FILETYPE_BINARY;
    else if (flag == "auto")
        value = SCC_FILETYPE_AUTO;
    if (value < 0) return 0;
    word.resize(colon);
    return value;
}

} // namespace

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!quoted && c == '#' && !inWord) break;
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\\' && quoted && i + 1 < line.size() &&
                   (line[i + 1] == '"' || line[i + 1] == '\\')) {
            word += line[i + 1];
            ++i;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

Session::Session(ProviderLibrary& library, std::ostream& out) : library_(library), out_(out) {
    textOutStream = &out_;

    Define("version", "version  - SccGetVersion", [this](const std::vector<std::string>&) {
        auto version = library_.Get<VersionFn>("SccGetVersion");
        if (version == nullptr) return false;
        const LONG v = version();
        out_ << "SccGetVersion: " << ((v >> 16) & 0xFFFF) << '.' << (v & 0xFFFF) << " (0x" << std::hex
             << std::setw(8) << std::setfill('0') << v << std::dec << std::setfill(' ') << ")\n";
        return true;
    });

    Define("init", "init  - SccInitialize: name, capabilities, comment lengths",
           [this](const std::vector<std::string>&) {
               auto initialize = library_.Get<InitializeFn>("SccInitialize");
               if (initialize == nullptr) return false;
               char name[SCC_NAME_SIZE] = "";
               char auxLabel[SCC_NAME_SIZE] = "";
               LONG caps = 0, checkoutCommentLength = -1, commentLength = -1;
               const SCCRTN code = initialize(&context_, nullptr, "scc-host", name, &caps, auxLabel,
                                              &checkoutCommentLength, &commentLength);
               PrintCode("SccInitialize", code);
               out_ << "  provider name: " << name << '\n';
               out_ << "  capabilities: 0x" << std::hex << std::uppercase << static_cast<std::uint32_t>(caps)
                    << std::dec << std::nouppercase << '\n';
               out_ << "    " << CapabilityNames(static_cast<std::uint32_t>(caps)) << '\n';
               out_ << "  comment length: " << commentLength << '\n';
               out_ << "  check-out comment length: "
                    << (checkoutCommentLength < 0 ? std::string("not set")
                                                  : std::to_string(checkoutCommentLength))
                    << '\n';
               out_ << "  auxiliary path label: " << (auxLabel[0] ? auxLabel : "not set") << '\n';
               out_ << "  client: " << ClientOfSettings(library_.Path()) << '\n';
               return code == SCC_OK;
           });

    Define("uninit", "uninit  - SccUninitialize", [this](const std::vector<std::string>&) {
        auto uninitialize = library_.Get<UninitializeFn>("SccUninitialize");
        if (uninitialize == nullptr) return false;
        PrintCode("SccUninitialize", uninitialize(context_));
        context_ = nullptr;
        // The context's records went with it.
        for (LPCMDOPTS& record : options_)
            record = nullptr;
        return true;
    });

    Define("cancelmode", "cancelmode on|off  - SccSetOption(SCC_OPT_HASCANCELMODE)",
           [this](const std::vector<std::string>& args) {
               if (args.size() != 2 || (args[1] != "on" && args[1] != "off") || !EnsureInitialized())
                   return false;
               auto setOption = library_.Get<SetOptionFn>("SccSetOption");
               if (setOption == nullptr) return false;
               PrintCode("SccSetOption",
                         setOption(context_, SCC_OPT_HASCANCELMODE, args[1] == "on" ? SCC_OPT_HCM_YES : SCC_OPT_HCM_NO));
               return true;
           });

    Define("cancel", "cancel <ms>|off  - later commands: text-out answers cancel to the first poll <ms> into each",
           [](const std::vector<std::string>& args) {
               if (args.size() != 2) return false;
               cancelMode.cancelAfterMs = args[1] == "off" ? -1 : std::atoll(args[1].c_str());
               return true;
           });

    Define("answer", "answer ok|cancel|yes|no|<id>...  - answers the next message boxes",
           [this](const std::vector<std::string>& args) {
               auto push = library_.Get<PushAnswerFn>("CorvaneHostPushAnswer");
               if (push == nullptr) {
                   out_ << "  (this provider shows real message boxes; answers cannot be scripted)\n";
                   return true;
               }
               for (std::size_t i = 1; i < args.size(); ++i) {
                   const std::string& a = args[i];
                   int id = a == "ok"       ? 1
                            : a == "cancel" ? 2
                            : a == "yes"    ? 6
                            : a == "no"     ? 7
                                            : std::atoi(a.c_str());
                   push(id);
               }
               return args.size() > 1;
           });

    Define("dialog", "dialog \"<script>\"...  - answers the next dialogs, boxes or folder browsers by script",
           [this](const std::vector<std::string>& args) {
               auto push = library_.Get<PushScriptFn>("CorvaneHostPushScript");
               if (push == nullptr) {
                   out_ << "  (this provider shows real dialogs; answers cannot be scripted)\n";
                   return true;
               }
               for (std::size_t i = 1; i < args.size(); ++i) {
                   if (push(args[i].c_str()) == 0) {
                       auto error = library_.Get<ScriptErrorFn>("CorvaneHostScriptError");
                       out_ << "  script refused: " << (error ? error() : "") << '\n';
                       return false;
                   }
               }
               return args.size() > 1;
           });

    Define("open", "open <project> <folder> [create] [comment...]  - SccOpenProject",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 3 || !EnsureInitialized()) return false;
               auto open = library_.Get<OpenFn>("SccOpenProject");
               const std::string& projectName = args[1];
               const std::string& localPath = args[2];
               const bool create = args.size() > 3 && args[3] == "create";
               std::string comment;
               for (std::size_t i = create ? 4 : 3; i < args.size(); ++i)
                   comment += (comment.empty() ? "" : " ") + args[i];
               char user[SCC_USER_SIZE] = "developer";
               char aux[SCC_PRJPATH_SIZE] = "";
               const std::size_t shown = ShownCount();
               const SCCRTN code = open(context_, nullptr, user, projectName.c_str(), localPath.c_str(), aux,
                                        comment.c_str(), &TextOut, create ? SCC_OP_CREATEIFNEW : 0);
               PrintUi(shown);
               PrintCode("SccOpenProject", code);
               if (aux[0] != '\0') out_ << "  auxiliary path: " << aux << '\n';
               return true;
           });

    Define("close", "close  - SccCloseProject", [this](const std::vector<std::string>&) {
        if (!EnsureInitialized()) return false;
        PrintCode("SccCloseProject", library_.Get<CloseFn>("SccCloseProject")(context_));
        return true;
    });

    Define("status", "status <file>...  - SccQueryInfo", [this](const std::vector<std::string>& args) {
        if (args.size() < 2 || !EnsureInitialized()) return false;
        const std::vector<std::string> files(args.begin() + 1, args.end());
        std::vector<LPCSTR> names = Pointers(files);
        std::vector<LONG> statuses(files.size(), -1);
        PrintCode("SccQueryInfo",
                  library_.Get<QueryFn>("SccQueryInfo")(context_, static_cast<LONG>(files.size()),
                                                        names.data(), statuses.data()));
        PrintStatuses(files, statuses);
        return true;
    });

    Define("dirstatus", "dirstatus <folder>...  - SccDirQueryInfo",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || !EnsureInitialized()) return false;
               const std::vector<std::string> folders(args.begin() + 1, args.end());
               std::vector<LPCSTR> names = Pointers(folders);
               std::vector<LONG> statuses(folders.size(), -1);
               PrintCode("SccDirQueryInfo",
                         library_.Get<QueryFn>("SccDirQueryInfo")(context_, static_cast<LONG>(folders.size()),
                                                                  names.data(), statuses.data()));
               for (std::size_t i = 0; i < folders.size(); ++i)
                   out_ << "  " << folders[i] << ": 0x" << std::hex << statuses[i] << std::dec << "\n";
               return true;
           });

    Define(
        "rename",
        "rename <file> <new name>  - moves the local file as an IDE does (its folders made), then SccRename",
        [this](const std::vector<std::string>& args) {
            if (args.size() != 3 || !EnsureInitialized()) return false;
            std::error_code error;
            const std::filesystem::path target(args[2]);
            if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
            std::filesystem::rename(args[1], target, error);
            if (error) out_ << "local rename failed: " << error.message() << '\n';
            const std::size_t shown = ShownCount();
            const SCCRTN code =
                library_.Get<RenameFn>("SccRename")(context_, nullptr, args[1].c_str(), args[2].c_str());
            PrintUi(shown);
            PrintCode("SccRename", code);
            return true;
        });

    Define("populate", "populate [dir] <path>...  - SccPopulateList (dir: the paths are folders)",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || !EnsureInitialized()) return false;
               const bool dirs = args[1] == "dir";
               const std::vector<std::string> files(args.begin() + (dirs ? 2 : 1), args.end());
               std::vector<LPCSTR> names = Pointers(files);
               std::vector<LONG> statuses(files.size(), -1);
               const SCCRTN code = library_.Get<PopulateFn>("SccPopulateList")(
                   context_, SCC_COMMAND_GET, static_cast<LONG>(files.size()), names.data(), &Populate, &out_,
                   statuses.data(), dirs ? SCC_PL_DIR : 0);
               PrintCode("SccPopulateList", code);
               PrintStatuses(files, statuses);
               return true;
           });

    Define("advanced",
           "advanced <command> [ask|forget|foreign]  - SccGetCommandOptions (command: get checkout checkin undo "
           "add remove diff history rename properties options): shows the Advanced dialog and keeps the record "
           "for the command's later calls; ask: only the question; forget: no record from now on; foreign: "
           "bytes the provider did not make as the record",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || args.size() > 3 || !EnsureInitialized()) return false;
               const int command = CommandNamed(args[1]);
               if (command < 0) return false;
               const std::string how = args.size() == 3 ? args[2] : std::string();
               if (how == "forget" || how == "foreign") {
                   options_[command] = how == "forget" ? nullptr : static_cast<LPCMDOPTS>(foreignOptions_);
                   return true;
               }
               if (!how.empty() && how != "ask") return false;
               auto commandOptions = library_.Get<CommandOptionsFn>("SccGetCommandOptions");
               const std::size_t shown = ShownCount();
               const LPCMDOPTS before = options_[command];
               const SCCRTN code = commandOptions(context_, nullptr, static_cast<SCCCOMMAND>(command),
                                                  how == "ask" ? nullptr : &options_[command]);
               PrintUi(shown);
               PrintCode("SccGetCommandOptions", code);
               if (how.empty())
                   out_ << "  record: "
                        << (options_[command] == nullptr ? "none"
                            : before == nullptr          ? "made"
                            : before == options_[command] ? "the same"
                                                          : "another")
                        << '\n';
               return true;
           });

    auto filesCommand = [this](const char* exportName, LONG fixedOptions) {
        return [this, exportName, fixedOptions](const std::vector<std::string>& args) {
            if (args.size() < 2 || !EnsureInitialized()) return false;
            LONG options = fixedOptions;
            std::size_t first = 1;
            if (std::string(exportName) == "SccGet" && args[1] == "dir") {
                options |= SCC_GET_ALL;
                first = 2;
                if (args.size() > 2 && args[2] == "recursive") {
                    options |= SCC_GET_RECURSIVE;
                    first = 3;
                }
            }
            const std::vector<std::string> files(args.begin() + static_cast<long>(first), args.end());
            std::vector<LPCSTR> names = Pointers(files);
            const std::size_t shown = ShownCount();
            SCCRTN code;
            const std::string name = exportName;
            const LPCMDOPTS record = options_[name == "SccGet"          ? SCC_COMMAND_GET
                                              : name == "SccCheckout"   ? SCC_COMMAND_CHECKOUT
                                              : name == "SccUncheckout" ? SCC_COMMAND_UNCHECKOUT
                                              : name == "SccRemove"     ? SCC_COMMAND_REMOVE
                                                                        : SCC_COMMAND_HISTORY];
            if (name == "SccCheckout" || name == "SccRemove")
                code = library_.Get<FilesCommentFn>(exportName)(
                    context_, nullptr, static_cast<LONG>(files.size()), names.data(), "", options, record);
            else
                code = library_.Get<FilesFn>(exportName)(context_, nullptr, static_cast<LONG>(files.size()),
                                                         names.data(), options, record);
            PrintUi(shown);
            PrintCode(exportName, code);
            return true;
        };
    };
    Define("get", "get [dir [recursive]] <path>...  - SccGet", filesCommand("SccGet", 0));
    Define("checkout", "checkout <file>...  - SccCheckout", filesCommand("SccCheckout", 0));
    Define("undo", "undo <file>...  - SccUncheckout", filesCommand("SccUncheckout", 0));
    Define("remove", "remove <file>...  - SccRemove", filesCommand("SccRemove", 0));
    Define("history", "history <file>...  - SccHistory", filesCommand("SccHistory", 0));

    Define("checkin", "checkin [keep] [-m <comment>] <file>...  - SccCheckin",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || !EnsureInitialized()) return false;
               LONG options = 0;
               const char* comment = nullptr;
               std::string commentText;
               std::vector<std::string> files;
               for (std::size_t i = 1; i < args.size(); ++i) {
                   if (args[i] == "keep")
                       options |= SCC_KEEP_CHECKEDOUT;
                   else if (args[i] == "-m" && i + 1 < args.size()) {
                       commentText = args[++i];
                       comment = commentText.c_str();
                   } else
                       files.push_back(args[i]);
               }
               std::vector<char*> names;
               for (std::string& f : files)
                   names.push_back(f.data());
               const std::size_t shown = ShownCount();
               const SCCRTN code =
                   library_.Get<CheckinFn>("SccCheckin")(context_, nullptr, static_cast<LONG>(names.size()),
                                                         names.data(), comment, options,
                                                         options_[SCC_COMMAND_CHECKIN]);
               PrintUi(shown);
               PrintCode("SccCheckin", code);
               return true;
           });

    Define("add", "add [-m <comment>] <file>[:text|:binary|:auto]...  - SccAdd",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || !EnsureInitialized()) return false;
               std::string commentText;
               const char* comment = nullptr;
               std::vector<std::string> files;
               std::vector<LONG> flags;
               for (std::size_t i = 1; i < args.size(); ++i) {
                   if (args[i] == "-m" && i + 1 < args.size()) {
                       commentText = args[++i];
                       comment = commentText.c_str();
                       continue;
                   }
                   std::string word = args[i];
                   flags.push_back(AddFlags(word));
                   files.push_back(word);
               }
               std::vector<LPCSTR> names = Pointers(files);
               const std::size_t shown = ShownCount();
               const SCCRTN code =
                   library_.Get<AddFn>("SccAdd")(context_, nullptr, static_cast<LONG>(files.size()),
                                                 names.data(), comment, flags.data(), options_[SCC_COMMAND_ADD]);
               PrintUi(shown);
               PrintCode("SccAdd", code);
               return true;
           });

    Define("diff",
           "diff time|size|contents|visual [ignorecase] [ignorespace] <file>  - SccDiff (visual: the "
           "Differences window)",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 3 || !EnsureInitialized()) return false;
               LONG options = args[1] == "time"       ? SCC_DIFF_QD_TIME
                              : args[1] == "size"     ? SCC_DIFF_QD_CHECKSUM
                              : args[1] == "contents" ? SCC_DIFF_QD_CONTENTS
                              : args[1] == "visual"   ? 0
                                                      : -1;
               if (options < 0) return false;
               for (std::size_t i = 2; i + 1 < args.size(); ++i) {
                   if (args[i] == "ignorecase")
                       options |= SCC_DIFF_IGNORECASE;
                   else if (args[i] == "ignorespace")
                       options |= SCC_DIFF_IGNORESPACE;
                   else
                       return false;
               }
               const std::size_t shown = ShownCount();
               const SCCRTN code =
                   library_.Get<DiffFn>("SccDiff")(context_, nullptr, args.back().c_str(), options,
                                                   options_[SCC_COMMAND_DIFF]);
               PrintUi(shown);
               PrintCode("SccDiff", code);
               return true;
           });

    Define("properties", "properties <file>  - SccProperties (the file's Properties window)",
           [this](const std::vector<std::string>& args) {
               if (args.size() != 2 || !EnsureInitialized()) return false;
               const std::size_t shown = ShownCount();
               const SCCRTN code =
                   library_.Get<PropertiesFn>("SccProperties")(context_, nullptr, args[1].c_str());
               PrintUi(shown);
               PrintCode("SccProperties", code);
               return true;
           });

    Define("dirdiff", "dirdiff [time|size|contents] <folder>  - SccDirDiff (the Folder differences window)",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2 || args.size() > 3 || !EnsureInitialized()) return false;
               LONG options = 0;
               if (args.size() == 3) {
                   options = args[1] == "time"       ? SCC_DIFF_QD_TIME
                             : args[1] == "size"     ? SCC_DIFF_QD_CHECKSUM
                             : args[1] == "contents" ? SCC_DIFF_QD_CONTENTS
                                                     : -1;
                   if (options < 0) return false;
               }
               const std::size_t shown = ShownCount();
               const SCCRTN code = library_.Get<DiffFn>("SccDirDiff")(context_, nullptr, args.back().c_str(),
                                                                      options, nullptr);
               PrintUi(shown);
               PrintCode("SccDirDiff", code);
               return true;
           });

    Define("options", "options  - SccRunScc (the options sheet)", [this](const std::vector<std::string>&) {
        if (!EnsureInitialized()) return false;
        const std::size_t shown = ShownCount();
        const SCCRTN code = library_.Get<RunSccFn>("SccRunScc")(context_, nullptr, 0, nullptr);
        PrintUi(shown);
        PrintCode("SccRunScc", code);
        return true;
    });

    Define("projpath", "projpath <project> <folder> [new]  - SccGetProjPath",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 3 || !EnsureInitialized()) return false;
               char user[SCC_USER_SIZE] = "developer";
               char project[SCC_PRJPATH_SIZE] = "";
               char local[SCC_MAX_PATH] = "";
               char aux[SCC_PRJPATH_SIZE] = "";
               std::strncat(project, args[1].c_str(), sizeof project - 1);
               std::strncat(local, args[2].c_str(), sizeof local - 1);
               BOOL isNew = args.size() > 3 && args[3] == "new";
               const std::size_t shown = ShownCount();
               const SCCRTN code = library_.Get<GetProjPathFn>("SccGetProjPath")(
                   context_, nullptr, user, project, local, aux, 1, &isNew);
               PrintUi(shown);
               PrintCode("SccGetProjPath", code);
               out_ << "  project: " << project << "\n  local path: " << local << "\n  new: " << isNew
                    << '\n';
               return true;
           });

    Define("write",
           "write <file> <text...>  - writes a file as an editor would (\\n is a line feed, \\r a carriage "
           "return)",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2) return false;
               std::string text;
               for (std::size_t i = 2; i < args.size(); ++i)
                   text += (i > 2 ? " " : "") + args[i];
               std::string expanded;
               for (std::size_t i = 0; i < text.size(); ++i) {
                   if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
                       expanded += text[i + 1] == 'n' ? '\n' : '\r';
                       ++i;
                   } else {
                       expanded += text[i];
                   }
               }
               const std::size_t slash = args[1].find_last_of("/\\");
               if (slash != std::string::npos && slash > 0) {
                   std::error_code ignored;
                   std::filesystem::create_directories(args[1].substr(0, slash), ignored);
               }
               std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
               file << expanded;
               file.close();
               if (!file) {
                   out_ << "  cannot write " << args[1] << " (read-only?)\n";
                   return true;
               }
               out_ << "  wrote " << expanded.size() << " bytes\n";
               return true;
           });

    Define("show", "show <file>  - prints a file", [this](const std::vector<std::string>& args) {
        if (args.size() != 2) return false;
        std::ifstream file(args[1], std::ios::binary);
        if (!file) {
            out_ << "  (no such file)\n";
            return true;
        }
        for (std::string line; std::getline(file, line);)
            out_ << "    | " << line << '\n';
        return true;
    });

    Define("sh", "sh <command...>  - runs a shell command (another user's work, a look at the repository)",
           [this](const std::vector<std::string>& args) {
               if (args.size() < 2) return false;
               std::string command;
               for (std::size_t i = 1; i < args.size(); ++i)
                   command += (i > 1 ? " " : "") + args[i];
               out_.flush();
               std::cout.flush();
               const int status = std::system(command.c_str());
               out_ << "  (exit status " << status << ")\n";
               return true;
           });

    Define("sharesubproj",
           "sharesubproj  - SccSetOption(SCC_OPT_SHARESUBPROJ): the IDE names the folder of addfromscc",
           [this](const std::vector<std::string>&) {
               if (!EnsureInitialized()) return false;
               PrintCode("SccSetOption",
                         library_.Get<SetOptionFn>("SccSetOption")(context_, SCC_OPT_SHARESUBPROJ, 0));
               return true;
           });

    Define("addfromscc",
           "addfromscc [folder]  - SccAddFromScc (into the folder, as after sharesubproj); prints the names, "
           "then "
           "frees them",
           [this](const std::vector<std::string>& args) {
               if (args.size() > 2 || !EnsureInitialized()) return false;
               auto addFromScc = library_.Get<AddFromSccFn>("SccAddFromScc");
               LONG count = 0;
               LPCSTR folder[1] = {nullptr};
               LPCSTR* names = nullptr;
               if (args.size() == 2) {
                   folder[0] = args[1].c_str();
                   names = folder;
                   count = 1;
               }
               const std::size_t shown = ShownCount();
               const SCCRTN code = addFromScc(context_, nullptr, &count, &names);
               PrintUi(shown);
               PrintCode("SccAddFromScc", code);
               if (names == folder || names == nullptr) count = 0;
               out_ << "  files: " << count << '\n';
               for (LONG i = 0; i < count; ++i)
                   out_ << "  file: " << names[i] << '\n';
               if (count > 0) {
                   // The clean-up call: the IDE hands the array back to the provider that made it.
                   PrintCode("SccAddFromScc (free)", addFromScc(context_, nullptr, nullptr, &names));
                   out_ << (names == nullptr ? "  names freed\n" : "  names NOT freed\n");
               }
               return true;
           });
}

Session::~Session() {
    if (context_ != nullptr) {
        if (auto uninitialize = library_.Get<UninitializeFn>("SccUninitialize")) uninitialize(context_);
    }
    textOutStream = nullptr;
}

void Session::Define(const std::string& name, const std::string& usage, Handler handler) {
    commands_[name] = Command{usage, std::move(handler)};
}

std::vector<std::string> Session::Usage() const {
    std::vector<std::string> lines;
    for (const auto& [name, command] : commands_)
        lines.push_back(command.usage);
    return lines;
}

bool Session::Run(const std::vector<std::string>& words) {
    if (words.empty()) return true;
    const auto found = commands_.find(words[0]);
    if (found == commands_.end()) {
        out_ << "unknown command: " << words[0] << '\n';
        return false;
    }
    out_ << "> ";
    for (std::size_t i = 0; i < words.size(); ++i)
        out_ << (i ? " " : "") << words[i];
    out_ << '\n';
    // A command run inside another (the init a first call needs) has times of its own; the outer
    // command's go on from its own start afterwards.
    const auto outerStarted = commandStarted;
    const CancelModeCalls outerCalls = cancelMode;
    cancelMode.starts = cancelMode.polls = cancelMode.stops = 0;
    cancelMode.answered = false;
    commandStarted = std::chrono::steady_clock::now();
    const bool ok = found->second.handler(words);
    if (!ok) out_ << "usage: " << found->second.usage << '\n';
    if (cancelMode.starts + cancelMode.polls + cancelMode.stops > 0) {
        out_ << "  cancel mode: " << cancelMode.starts << " STARTCANCEL, " << cancelMode.stops << " STOPCANCEL\n";
        out_ << "  cancel mode: " << cancelMode.polls << " DOCANCEL\n";
    }
    cancelMode.starts = outerCalls.starts;
    cancelMode.polls = outerCalls.polls;
    cancelMode.stops = outerCalls.stops;
    cancelMode.answered = outerCalls.answered;
    if (showTimes) out_ << "  ended at " << MillisecondsIntoCommand() << " ms\n";
    commandStarted = outerStarted;
    return ok;
}

bool Session::EnsureInitialized() {
    if (context_ != nullptr) return true;
    return Run({"init"});
}

void Session::PrintCode(const std::string& call, LONG code) {
    out_ << call << ": " << ReturnCodeName(code) << '\n';
}

void Session::PrintStatuses(const std::vector<std::string>& files, const std::vector<LONG>& statuses) {
    for (std::size_t i = 0; i < files.size(); ++i)
        out_ << "  " << StatusNames(statuses[i]) << "  " << files[i] << '\n';
}

std::size_t Session::ShownCount() const {
    auto count = library_.Get<ShownCountFn>("CorvaneHostShownCount");
    return count == nullptr ? 0 : static_cast<std::size_t>(count());
}

void Session::PrintUi(std::size_t from) {
    auto shown = library_.Get<ShownFn>("CorvaneHostShown");
    if (shown == nullptr) return;
    auto shownKind = library_.Get<ShownKindFn>("CorvaneHostShownKind");
    const std::size_t to = ShownCount();
    for (std::size_t i = from; i < to; ++i) {
        const char* text = nullptr;
        const char* caption = nullptr;
        unsigned type = 0;
        int answer = 0;
        if (shown(static_cast<int>(i), &text, &caption, &type, &answer) == 0) continue;
        int kind = 0, templateId = 0;
        if (shownKind != nullptr) shownKind(static_cast<int>(i), &kind, &templateId);
        if (kind == 1) {
            out_ << "  dialog " << templateId << " \"" << (caption ? caption : "") << "\" -> closed with "
                 << answer << '\n';
            PrintLines(out_, text, false);
        } else if (kind == 2) {
            out_ << "  folder browser \"" << (caption ? caption : "") << "\" -> " << (text ? text : "")
                 << " (answered " << answer << ")\n";
        } else {
            out_ << "  message box \"" << (caption ? caption : "") << "\" (type 0x" << std::hex << type
                 << std::dec << "): " << (text ? text : "") << "  -> answered " << answer << '\n';
        }
    }
}

} // namespace scchost
