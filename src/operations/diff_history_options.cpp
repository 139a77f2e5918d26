// The Advanced dialogs of Differences and History, and what their choices ask of the client.
#include "operations/command_options.h"
#include "operations/diff_history_dialogs.h"

#include "cvs/quoting.h"
#include "cvs/revision_names.h"
#include "cvs/text_lines.h"
#include "resources/resource.h"

#include <iterator>
#include <utility>

namespace corvane {

bool DiffSelection(const DiffChoice& choice, std::string& options, std::string& why) {
    options.clear();
    why.clear();
    switch (choice.against) {
    case DiffChoice::Against::Base:
    case DiffChoice::Against::Latest:
        return true;
    case DiffChoice::Against::TagOrBranch:
        if (!IsTagName(choice.value)) {
            why = "\"" + choice.value +
                  "\" is not a tag or branch name: a name begins with a letter and holds no blank and none "
                  "of $ , . : ; @.";
            return false;
        }
        options = " -r " + QuoteArgument(choice.value);
        return true;
    case DiffChoice::Against::Revision:
        if (!IsRevisionNumber(choice.value)) {
            why = "\"" + choice.value + "\" is not a revision number such as 1.4 or 1.2.2.1.";
            return false;
        }
        options = " -r " + QuoteArgument(choice.value);
        return true;
    case DiffChoice::Against::Date:
        if (!IsDateText(choice.value)) {
            why = "\"" + choice.value + "\" is not a date such as 2024-01-31 or 2024-01-31 14:00 UTC.";
            return false;
        }
        options = " -D " + QuoteArgument(choice.value);
        return true;
    }
    why = "The comparison asked for is not known.";
    return false;
}

bool LogSelection(const HistoryFilter& filter, std::string& options, std::string& why) {
    options.clear();
    why.clear();
    for (const std::string* date : {&filter.fromDate, &filter.toDate})
        if (!date->empty() && !IsDateText(*date)) {
            why = "\"" + *date + "\" is not a date such as 2024-01-31 or 2024-01-31 14:00 UTC.";
            return false;
        }
    if (!filter.user.empty() && !IsUserName(filter.user)) {
        why = "\"" + filter.user + "\" is not a user name: a name holds no blank and no comma.";
        return false;
    }
    if (!filter.branch.empty() && !IsTagOrRevision(filter.branch)) {
        why =
            "\"" + filter.branch + "\" is not a branch: give a branch tag or a branch number such as 1.2.2.";
        return false;
    }
    // Both ends are inclusive; an empty end is open.
    if (!filter.fromDate.empty() || !filter.toDate.empty())
        options += " " + QuoteArgument("-d" + filter.fromDate + "<=" + filter.toDate);
    if (!filter.user.empty()) options += " " + QuoteArgument("-w" + filter.user);
    if (!filter.branch.empty()) options += " " + QuoteArgument("-r" + filter.branch);
    return true;
}

std::string DescribeChoice(const DiffChoice& choice) {
    switch (choice.against) {
    case DiffChoice::Against::Base:
        return "the working copy's base revision";
    case DiffChoice::Against::Latest:
        return "the latest revision";
    case DiffChoice::Against::TagOrBranch:
        return "tag or branch " + choice.value;
    case DiffChoice::Against::Revision:
        return "revision " + choice.value;
    case DiffChoice::Against::Date:
        return "the revision at " + choice.value;
    }
    return std::string();
}

std::string DescribeFilter(const HistoryFilter& filter) {
    std::string text;
    if (!filter.branch.empty()) text += " on branch " + filter.branch;
    if (!filter.user.empty()) text += " by " + filter.user;
    if (!filter.fromDate.empty()) text += " from " + filter.fromDate;
    if (!filter.toDate.empty()) text += " up to " + filter.toDate;
    return text.empty() ? std::string() : "Only revisions" + text + ".";
}

namespace {

using platform::ui::ControlKind;

const char* const kDateHint = "Dates such as 2024-01-31, 2024-01-31 14:00 UTC or 2 weeks ago.";

// The radio buttons in the order of DiffChoice::Against.
const DiffChoice::Against kChoices[] = {DiffChoice::Against::Base, DiffChoice::Against::Latest,
                                        DiffChoice::Against::TagOrBranch, DiffChoice::Against::Revision,
                                        DiffChoice::Against::Date};

int IndexOf(DiffChoice::Against against) {
    for (std::size_t i = 0; i < std::size(kChoices); ++i)
        if (kChoices[i] == against) return static_cast<int>(i);
    return 0;
}

} // namespace

CDlgDiffOptions::CDlgDiffOptions(const DiffChoice& initial)
    : Dialog(IDD_DIFF_OPTIONS, "Differences Options"), choice(initial) {
    Add(IDC_DIFFOPT_AGAINST, ControlKind::RadioGroup).items = {
        "The revision it is &based on", "The &latest revision in the repository",
        "A &tag or branch:", "A &revision:", "The revision at a &date:"};
    Add(IDC_DIFFOPT_TAG, ControlKind::Edit).limit = 128;
    Add(IDC_DIFFOPT_REVISION, ControlKind::Edit).limit = 64;
    Add(IDC_DIFFOPT_DATE, ControlKind::Edit).limit = 64;
    Add(IDC_DIFFOPT_DATE_HINT, ControlKind::Static, kDateHint);
    Add(platform::ui::kIdOk, ControlKind::Button, "OK");
    Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel");
    // Each value box shows the choice's value when it is its kind.
    if (choice.against == DiffChoice::Against::TagOrBranch) tag_ = choice.value;
    if (choice.against == DiffChoice::Against::Revision) revision_ = choice.value;
    if (choice.against == DiffChoice::Against::Date) date_ = choice.value;
}

bool CDlgDiffOptions::OnInitDialog() {
    Dialog::OnInitDialog();
    EnableValues();
    return true;
}

void CDlgDiffOptions::EnableValues() {
    const int chosen = Selection(IDC_DIFFOPT_AGAINST);
    Enable(IDC_DIFFOPT_TAG, chosen == IndexOf(DiffChoice::Against::TagOrBranch));
    Enable(IDC_DIFFOPT_REVISION, chosen == IndexOf(DiffChoice::Against::Revision));
    Enable(IDC_DIFFOPT_DATE, chosen == IndexOf(DiffChoice::Against::Date));
}

void CDlgDiffOptions::OnCommand(int id, Notify what) {
    if (id >= IDC_DIFFOPT_AGAINST && id < IDC_DIFFOPT_AGAINST + static_cast<int>(std::size(kChoices))) {
        EnableValues();
        // The box of the choice takes what the user types next.
        const int box = id - IDC_DIFFOPT_AGAINST == 2   ? IDC_DIFFOPT_TAG
                        : id - IDC_DIFFOPT_AGAINST == 3 ? IDC_DIFFOPT_REVISION
                        : id - IDC_DIFFOPT_AGAINST == 4 ? IDC_DIFFOPT_DATE
                                                        : 0;
        if (box != 0) SetFocus(box);
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgDiffOptions::DoDataExchange(platform::ui::DataExchange& dx) {
    int index = IndexOf(choice.against);
    dx.Radio(IDC_DIFFOPT_AGAINST, index);
    dx.Text(IDC_DIFFOPT_TAG, tag_);
    dx.Text(IDC_DIFFOPT_REVISION, revision_);
    dx.Text(IDC_DIFFOPT_DATE, date_);
    if (!dx.Saving() || dx.Failed()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(kChoices)) index = 0;
    DiffChoice chosen;
    chosen.against = kChoices[index];
    const int boxes[] = {0, 0, IDC_DIFFOPT_TAG, IDC_DIFFOPT_REVISION, IDC_DIFFOPT_DATE};
    const std::string* values[] = {nullptr, nullptr, &tag_, &revision_, &date_};
    if (values[index] != nullptr) chosen.value = Trimmed(*values[index]);
    std::string options, why;
    if (values[index] != nullptr && chosen.value.empty()) {
        dx.Fail(boxes[index], index == 2   ? "Please enter the tag or branch to compare with."
                              : index == 3 ? "Please enter the revision to compare with."
                                           : "Please enter the date to compare with.");
        return;
    }
    if (!DiffSelection(chosen, options, why)) {
        dx.Fail(boxes[index], why);
        return;
    }
    choice = chosen;
}

CDlgHistoryOptions::CDlgHistoryOptions(const HistoryFilter& initial)
    : Dialog(IDD_HISTORY_OPTIONS, "History Options"), filter(initial) {
    Add(IDC_HISTOPT_FROM_LABEL, ControlKind::Static, "&From date:");
    Add(IDC_HISTOPT_FROM, ControlKind::Edit).limit = 64;
    Add(IDC_HISTOPT_TO_LABEL, ControlKind::Static, "&To date:");
    Add(IDC_HISTOPT_TO, ControlKind::Edit).limit = 64;
    Add(IDC_HISTOPT_USER_LABEL, ControlKind::Static, "By &user:");
    Add(IDC_HISTOPT_USER, ControlKind::Edit).limit = 64;
    Add(IDC_HISTOPT_BRANCH_LABEL, ControlKind::Static, "On &branch:");
    Add(IDC_HISTOPT_BRANCH, ControlKind::Edit).limit = 128;
    Add(IDC_HISTOPT_HINT, ControlKind::Static,
        "An empty field does not filter. " + std::string(kDateHint) +
            " Both dates are included. A branch is a branch tag or a branch number such as 1.2.2.");
    Add(platform::ui::kIdOk, ControlKind::Button, "OK");
    Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel");
}

void CDlgHistoryOptions::DoDataExchange(platform::ui::DataExchange& dx) {
    HistoryFilter typed = filter;
    dx.Text(IDC_HISTOPT_FROM, typed.fromDate);
    dx.Text(IDC_HISTOPT_TO, typed.toDate);
    dx.Text(IDC_HISTOPT_USER, typed.user);
    dx.Text(IDC_HISTOPT_BRANCH, typed.branch);
    if (!dx.Saving() || dx.Failed()) return;
    // Each field on its own, so that the message names the one to mend.
    const std::pair<int, std::string HistoryFilter::*> fields[] = {
        {IDC_HISTOPT_FROM, &HistoryFilter::fromDate},
        {IDC_HISTOPT_TO, &HistoryFilter::toDate},
        {IDC_HISTOPT_USER, &HistoryFilter::user},
        {IDC_HISTOPT_BRANCH, &HistoryFilter::branch}};
    for (const auto& [id, field] : fields) {
        typed.*field = Trimmed(typed.*field);
        HistoryFilter one;
        one.*field = typed.*field;
        std::string options, why;
        if (!LogSelection(one, options, why)) {
            dx.Fail(id, why);
            return;
        }
    }
    filter = typed;
}

bool AskDiffOptions(ProviderContext&, HWND owner, DiffChoice& choice) {
    CDlgDiffOptions dialog(choice);
    if (dialog.DoModal(owner) != platform::ui::kIdOk) return false;
    choice = dialog.choice;
    return true;
}

bool AskHistoryOptions(ProviderContext&, HWND owner, HistoryFilter& filter) {
    CDlgHistoryOptions dialog(filter);
    if (dialog.DoModal(owner) != platform::ui::kIdOk) return false;
    filter = dialog.filter;
    return true;
}

} // namespace corvane
