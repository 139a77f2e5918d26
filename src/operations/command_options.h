// What the user chose in the Advanced dialogs of Differences and History: what a comparison is made
// against, and which revisions a history shows. The commands receive these through the options record
// that the IDE hands back to them; each dialog is filled from a choice and updates it only on OK.
#pragma once

#include "context/provider_context.h"

#include <string>

namespace corvane {

// What Differences compares the working file with.
struct DiffChoice {
    enum class Against {
        Base,        // the revision the working file was checked out from (the default)
        Latest,      // the newest revision of the file's branch in the repository
        TagOrBranch, // `value` names a tag or a branch
        Revision,    // `value` is a revision number such as 1.4 or 1.2.2.1
        Date,        // `value` is a date in one of the client's date forms
    };
    Against against = Against::Base;
    std::string value;
};

// Which revisions History shows; an empty field does not filter.
struct HistoryFilter {
    std::string fromDate; // the oldest date shown, in one of the client's date forms
    std::string toDate;   // the newest date shown
    std::string user;     // only revisions checked in by this user
    std::string branch;   // only revisions on this branch (a branch tag, or a branch number)
};

// The Advanced dialogs of Differences and History, owned by `owner`. Each is filled from `choice`; on
// OK it updates `choice` and answers true, on Cancel it leaves `choice` as it was and answers false.
bool AskDiffOptions(ProviderContext& context, HWND owner, DiffChoice& choice);
bool AskHistoryOptions(ProviderContext& context, HWND owner, HistoryFilter& filter);

// The choice held by `options`, the options record that the IDE passes back to Differences or
// History. A null `options` gives the default choice. A record that this context did not make, or
// made for another command, is refused without being read: the answer is false.
bool DiffChoiceOf(ProviderContext& context, LPCMDOPTS options, DiffChoice& choice);
bool HistoryFilterOf(ProviderContext& context, LPCMDOPTS options, HistoryFilter& filter);

// What `choice` asks of the client's "diff": " -r <tag or revision>" or " -D <date>", each value one
// argument; empty for the base and the latest revision, which the comparison works out itself. A
// value the client would not take as a tag, a revision or a date gives false and says why in `why`.
bool DiffSelection(const DiffChoice& choice, std::string& options, std::string& why);

// What `filter` asks of the client's "log": " -d<from><=<to>" (one side may be empty), " -w<user>",
// " -r<branch>", each one argument; empty for no filter. A value that is not a date, a user or a
// branch gives false and says why in `why`.
bool LogSelection(const HistoryFilter& filter, std::string& options, std::string& why);

// What a choice or filter is, in words for a window: "tag rel-1", "revisions by kim since 2024-01-01".
std::string DescribeChoice(const DiffChoice& choice);
std::string DescribeFilter(const HistoryFilter& filter);

} // namespace corvane
