// The options records that the Advanced dialogs make and the commands read, and SccGetCommandOptions.
#include "operations/options_record.h"

#include "context/client_report.h"
#include "context/command_preferences.h"
#include "cvs/log_parse.h"
#include "cvs/quoting.h"
#include "cvs/revision_names.h"
#include "operations/advanced_dialogs.h"
#include "operations/operations.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/admin_files.h"
#include "workcopy/folder_sticky.h"

#include <cctype>
#include <memory>
#include <set>

namespace corvane {

namespace {

const char* const kRefused = "The options the IDE passed were not made by Corvane for this command in this "
                             "session; nothing was done";

// The record of `options` for `command`, with the refusal told; null for none or a refused one.
const OptionsRecord* RecordOrTell(ProviderContext& context, LPCMDOPTS options, int command) {
    const OptionsRecord* record = nullptr;
    if (FindOptionsRecord(context, options, command, record) == RecordLookup::Refused)
        ReportError(context, kRefused);
    return record;
}

bool IsDigits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

int NumberAt(const std::string& text, std::size_t from, std::size_t count) {
    return std::stoi(text.substr(from, count));
}

// The tags and branches the files of the project folder itself have, read with one non-recursive
// "log -h" of the folder: cheap, and what a user's release tags and branches are put on. A folder that
// is not a working folder, or a client that fails, gives none; the user may type any name.
std::vector<std::string> TagsOfWorkingFolder(ProviderContext& context) {
    std::vector<std::string> tags;
    if (context.workingDirectory.empty()) return tags;
    std::string folder = context.workingDirectory;
    if (!platform::IsSeparator(folder.back())) folder += platform::kSeparator;
    if (!IsWorkingFolder(folder)) return tags;
    std::uint32_t exitCode = 0;
    std::string text;
    if (context.RunCvsWhole(" log -h -l", exitCode, text) != kRunOk) return tags;
    std::set<std::string> seen;
    for (const LogFile& file : ParseLog(text).files) {
        for (const auto& [name, number] : file.symbolicNames) {
            const std::string item = IsBranchNumber(number) ? name + " (branch)" : name;
            if (seen.insert(item).second) tags.push_back(item);
        }
    }
    return tags;
}

// What the Check In dialog says of the project folder's sticky tag, branch or date.
std::string CheckinNote(ProviderContext& context) {
    const FolderSticky sticky = StickyOfFolder(context.workingDirectory);
    switch (sticky.kind) {
    case FolderSticky::Kind::Branch:
        return "The project folder is on branch " + sticky.value + ": the check-in goes to that branch.";
    case FolderSticky::Kind::Tag:
        return "The project folder is at tag " + sticky.value +
               ", which is not a branch: files there cannot be checked in until they are back on a branch "
               "or the trunk.";
    case FolderSticky::Kind::Date:
        return "The project folder is at a date (" + sticky.value +
               "): files there cannot be checked in until they are back on a branch or the trunk.";
    case FolderSticky::Kind::None:
        break;
    }
    return std::string();
}

// The defaults of a Get without a record: the user's preferences.
GetChoice DefaultGetChoice(int command) {
    GetChoice choice;
    if (command != SCC_COMMAND_GET) return choice;
    const CommandPreferences preferences = ReadCommandPreferences();
    if (preferences.stickyToTrunk) choice.at = GetChoice::At::Trunk;
    choice.pruneEmpty = preferences.pruneEmpty;
    return choice;
}

// Shows the dialog of `command` on `record`; true on OK.
bool AskOptions(ProviderContext& context, HWND hWnd, int command, OptionsRecord& record) {
    const int ok = platform::ui::kIdOk;
    switch (command) {
    case SCC_COMMAND_GET:
    case SCC_COMMAND_CHECKOUT: {
        CDlgAdvGet dialog(command == SCC_COMMAND_GET ? "Advanced Get Options" : "Advanced Check Out Options",
                          record.get, TagsOfWorkingFolder(context));
        return dialog.DoModal(hWnd) == ok;
    }
    case SCC_COMMAND_CHECKIN: {
        CDlgAdvCheckin dialog(record.checkin, CheckinNote(context));
        return dialog.DoModal(hWnd) == ok;
    }
    case SCC_COMMAND_UNCHECKOUT: {
        CDlgAdvUndo dialog(record.undo);
        return dialog.DoModal(hWnd) == ok;
    }
    case SCC_COMMAND_ADD: {
        CDlgAdvAdd dialog(record.add);
        return dialog.DoModal(hWnd) == ok;
    }
    case SCC_COMMAND_REMOVE: {
        CDlgAdvRemove dialog(record.remove);
        return dialog.DoModal(hWnd) == ok;
    }
    case SCC_COMMAND_DIFF:
        return AskDiffOptions(context, hWnd, record.diff);
    case SCC_COMMAND_HISTORY:
        return AskHistoryOptions(context, hWnd, record.history);
    default:
        return false;
    }
}

} // namespace

bool HasCommandOptions(int command) {
    return command >= SCC_COMMAND_GET && command <= SCC_COMMAND_HISTORY;
}

RecordLookup FindOptionsRecord(ProviderContext& context, LPCMDOPTS options, int command,
                               const OptionsRecord*& record) {
    record = nullptr;
    if (options == nullptr) return RecordLookup::None;
    // Nothing of a pointer this context did not hand out is read.
    if (context.optionsRecords.find(options) == context.optionsRecords.end()) return RecordLookup::Refused;
    const auto* found = static_cast<const OptionsRecord*>(options);
    if (found->version != kOptionsRecordVersion || found->size != sizeof(OptionsRecord) ||
        found->command != command)
        return RecordLookup::Refused;
    record = found;
    return RecordLookup::Found;
}

namespace {

// The choice `member` of the record `options` of `command`, or `fallback` without a record. False for
// a refused record; `tell` says whether the refusal is told to the IDE here.
template <typename Choice>
bool ChoiceOf(ProviderContext& context, LPCMDOPTS options, int command, Choice OptionsRecord::*member,
              const Choice& fallback, Choice& choice, bool tell = true) {
    const OptionsRecord* record = nullptr;
    const RecordLookup lookup = FindOptionsRecord(context, options, command, record);
    if (lookup == RecordLookup::Refused && tell) ReportError(context, kRefused);
    choice = record != nullptr ? record->*member : fallback;
    return lookup != RecordLookup::Refused;
}

} // namespace

bool GetChoiceOf(ProviderContext& context, LPCMDOPTS options, int command, GetChoice& choice) {
    if (!ChoiceOf(context, options, command, &OptionsRecord::get, GetChoice{}, choice)) return false;
    // The user's preferences are read only for a Get without a record.
    if (options == nullptr) choice = DefaultGetChoice(command);
    return true;
}

bool CheckinChoiceOf(ProviderContext& context, LPCMDOPTS options, CheckinChoice& choice) {
    return ChoiceOf(context, options, SCC_COMMAND_CHECKIN, &OptionsRecord::checkin, CheckinChoice{}, choice);
}

bool AddChoiceOf(ProviderContext& context, LPCMDOPTS options, AddChoice& choice) {
    return ChoiceOf(context, options, SCC_COMMAND_ADD, &OptionsRecord::add, AddChoice{}, choice);
}

bool UndoChoiceOf(ProviderContext& context, LPCMDOPTS options, UndoChoice& choice) {
    return ChoiceOf(context, options, SCC_COMMAND_UNCHECKOUT, &OptionsRecord::undo, UndoChoice{}, choice);
}

bool RemoveChoiceOf(ProviderContext& context, LPCMDOPTS options, RemoveChoice& choice) {
    return ChoiceOf(context, options, SCC_COMMAND_REMOVE, &OptionsRecord::remove, RemoveChoice{}, choice);
}

// The Differences and History commands tell a refusal in their own words.
bool DiffChoiceOf(ProviderContext& context, LPCMDOPTS options, DiffChoice& choice) {
    return ChoiceOf(context, options, SCC_COMMAND_DIFF, &OptionsRecord::diff, DiffChoice{}, choice, false);
}

bool HistoryFilterOf(ProviderContext& context, LPCMDOPTS options, HistoryFilter& filter) {
    return ChoiceOf(context, options, SCC_COMMAND_HISTORY, &OptionsRecord::history, HistoryFilter{}, filter,
                    false);
}

std::string UpdateOptionsOf(const GetChoice& choice) {
    std::string options = choice.makeFolders ? "-d " : "";
    switch (choice.at) {
    case GetChoice::At::TagOrBranch:
        options += "-r " + QuoteArgument(choice.value) + ' ';
        break;
    case GetChoice::At::Date:
        options += "-D " + QuoteArgument(choice.value) + ' ';
        break;
    case GetChoice::At::Trunk:
        options += "-A ";
        break;
    case GetChoice::At::Current:
        break;
    }
    if (choice.pruneEmpty) options += "-P ";
    return options;
}

bool IsDateForm(const std::string& date) {
    // YYYY-MM-DD
    if (date.size() < 10 || !IsDigits(date, 0, 4) || date[4] != '-' || !IsDigits(date, 5, 2) ||
        date[7] != '-' || !IsDigits(date, 8, 2))
        return false;
    const int month = NumberAt(date, 5, 2), day = NumberAt(date, 8, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (date.size() == 10) return true;
    // " HH:MM" or " HH:MM:SS"
    if (date[10] != ' ' || (date.size() != 16 && date.size() != 19) || !IsDigits(date, 11, 2) ||
        date[13] != ':' || !IsDigits(date, 14, 2))
        return false;
    if (NumberAt(date, 11, 2) > 23 || NumberAt(date, 14, 2) > 59) return false;
    if (date.size() == 16) return true;
    return date[16] == ':' && IsDigits(date, 17, 2) && NumberAt(date, 17, 2) <= 59;
}

SCCRTN GetCommandOptions(ProviderContext& context, HWND hWnd, int command, LPCMDOPTS* options) {
    if (!HasCommandOptions(command)) return SCC_E_OPNOTSUPPORTED;
    if (options == nullptr) return SCC_I_ADV_SUPPORT;

    OptionsRecord* existing = nullptr;
    OptionsRecord working;
    if (*options != nullptr) {
        const OptionsRecord* found = RecordOrTell(context, *options, command);
        if (found == nullptr) return SCC_E_NONSPECIFICERROR;
        // The record is the context's own: it is changed in place once the user accepts.
        existing = const_cast<OptionsRecord*>(found);
        working = *existing;
    } else {
        working.command = command;
        working.get = DefaultGetChoice(command);
    }
    // The dialog works on a copy: Cancel leaves the record as it was.
    if (!AskOptions(context, hWnd, command, working)) return SCC_I_OPERATIONCANCELED;
    if (existing != nullptr) {
        *existing = working;
        return SCC_OK;
    }
    auto record = std::make_shared<OptionsRecord>(working);
    context.optionsRecords[record.get()] = record;
    *options = record.get();
    return SCC_OK;
}

} // namespace corvane
