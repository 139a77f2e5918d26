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

} // namespace corvane
