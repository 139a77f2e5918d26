// The options records of the Advanced dialogs. SccGetCommandOptions makes one for a command the first
// time the user presses Advanced, the IDE hands it back to the command and to later Advanced presses,
// and the context frees every record it made when it ends. A record begins with a version and its size;
// the context keeps the set of records it made, and a pointer is looked up there before anything of
// it is read, so that a record another provider made, or that a program wrote over, is refused.
#pragma once

#include "context/command_preferences.h"
#include "context/provider_context.h"
#include "operations/command_options.h"

#include <cstdint>
#include <string>

namespace corvane {

// Which revisions Get and Check Out bring.
struct GetChoice {
    enum class At {
        Current,     // the latest on the file's own line: its sticky tag or date stays (the default)
        TagOrBranch, // `value` names a tag, a branch or a revision number
        Date,        // `value` is a date in one of the client's date forms
        Trunk,       // the latest on the trunk, forgetting sticky tags and dates
    };
    At at = At::Current;
    std::string value;
    bool makeFolders = true; // folders the repository has and the working copy lacks are created
    bool pruneEmpty = false; // folders left empty are removed
};

struct CheckinChoice {
    bool keepCheckedOut = false;
};

// The keyword mode of the files of one add, instead of the file-type rules.
struct AddChoice {
    enum class Mode { ByRules, Text, TextUnexpanded, Binary };
    Mode mode = Mode::ByRules;
};

struct UndoChoice {
    bool backToTrunk = false; // the undo also forgets sticky tags and dates
};

struct RemoveChoice {
    bool commitNow = false; // the removal is committed with the comment, not only scheduled
    bool keepLocal = false; // the local files stay, no longer under control (commits at once)
};

constexpr std::uint32_t kOptionsRecordVersion = 1;

// The record. Version and size come first, where any reader of the record finds them.
struct OptionsRecord {
    std::uint32_t version = kOptionsRecordVersion;
    std::uint32_t size = sizeof(OptionsRecord);
    int command = -1;
    GetChoice get;
    CheckinChoice checkin;
    AddChoice add;
    UndoChoice undo;
    RemoveChoice remove;
    DiffChoice diff;
    HistoryFilter history;
};

// What an options pointer passed to a command holds.
enum class RecordLookup { None, Found, Refused };

// The record `options` of `command`: None for a null pointer, Found with `record` set for one this
// context made for that command and that is intact, Refused otherwise (nothing is told: the caller
// says why).
RecordLookup FindOptionsRecord(ProviderContext& context, LPCMDOPTS options, int command,
                               const OptionsRecord*& record);

// The choices a command works with: the record's, the defaults (and the user's preferences) without
// one. False, with the error told, when the record is refused.
bool GetChoiceOf(ProviderContext& context, LPCMDOPTS options, int command, GetChoice& choice);
bool CheckinChoiceOf(ProviderContext& context, LPCMDOPTS options, CheckinChoice& choice);
bool AddChoiceOf(ProviderContext& context, LPCMDOPTS options, AddChoice& choice);
bool UndoChoiceOf(ProviderContext& context, LPCMDOPTS options, UndoChoice& choice);
bool RemoveChoiceOf(ProviderContext& context, LPCMDOPTS options, RemoveChoice& choice);

// The update options (before the names) that a Get choice gives: "-d -r 'rel1' ", "-A -P " and so on.
std::string UpdateOptionsOf(const GetChoice& choice);

// Whether `date` is in a date form the dialogs accept: YYYY-MM-DD, optionally followed by HH:MM or
// HH:MM:SS, with numbers in range.
bool IsDateForm(const std::string& date);

} // namespace corvane
