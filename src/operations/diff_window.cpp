// The Differences window and the client runs behind it: "diff -u" against the working copy's base
// revision and, when "status" names a later one in the repository, against that one too. The runs
// keep their whole output (a diff is data, not progress to show as it comes).
#include "operations/diff_window.h"

#include "context/client_report.h"
#include "context/entry_record.h"
#include "cvs/client_reports.h"
#include "cvs/quoting.h"
#include "cvs/revision_names.h"
#include "operations/diff.h"
#include "platform/paths.h"
#include "resources/resource.h"
#include "workcopy/folder_sticky.h"

#include <utility>

namespace corvane {

namespace {

std::string Lines(std::size_t count, const char* what) {
    return std::to_string(count) + (count == 1 ? " line " : " lines ") + what;
}

bool StartsWith(const std::string& text, std::size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The diff options the flags ask for: -i for letter case, -b for changes in the amount of white space.
std::string IgnoreOptions(long options) {
    const unsigned ignore = IgnoredBy(options);
    std::string text;
    if (ignore & kIgnoreCase) text += " -i";
    if (ignore & kIgnoreSpace) text += " -b";
    return text;
}

std::string IgnoredSentence(long options) {
    const unsigned ignore = IgnoredBy(options);
    if (ignore == (kIgnoreCase | kIgnoreSpace))
        return "Letter case and changes in the amount of white space are ignored.";
    if (ignore & kIgnoreCase) return "Letter case is ignored.";
    if (ignore & kIgnoreSpace) return "Changes in the amount of white space are ignored.";
    return "Every difference is shown.";
}

// Runs "diff -u" of `relative` with `revisionOption` (" -r 1.2", or " -N" for a file the repository
// does not have) in workingDirectory. False when the run failed: no run, exit code 2 or more, or 1
// without a diff.
bool RunDiff(ProviderContext& context, const std::string& relative, const std::string& revisionOption,
             long options, ClientDiff& diff) {
    std::string tail = "diff -u" + IgnoreOptions(options) + revisionOption;
    AppendToFileList(tail, relative);
    std::string output;
    std::uint32_t exitCode = 2;
    const int run = context.RunCvsWhole(tail, exitCode, output);
    if (run == kRunBufferFull) {
        // Longer than any window would show: what was read, said to be cut.
        diff = ReadClientDiff(output, 1);
        diff.text += "(The differences are too long to show in full: the rest is left out.)\n";
        return true;
    }
    if (run != kRunOk || exitCode > 1) return false;
    diff = ReadClientDiff(output, exitCode);
    // The client ends with 1 both when the files differ and when it gave up ("cvs [diff aborted]: ...",
    // "tag 1.9 is not in file"): only a diff in its output says that they differ.
    if (exitCode == 1 && diff.text.empty() && !diff.binary) return false;
    return true;
}

// `subject` is what was compared with the revision: "The file", or "Revision 1.4".
DiffComparison ComparisonOf(const ClientDiff& diff, bool binary, const std::string& label,
                            const std::string& revision, const std::string& subject = "The file") {
    DiffComparison c;
    c.label = label;
    c.differs = diff.differs;
    if (!diff.differs) {
        c.summary = subject + " is the same as revision " + revision + ".";
    } else if (binary || diff.binary) {
        c.summary = subject + " is binary and is not the same as revision " + revision + ".";
        c.text = "Binary files differ.\n";
    } else {
        c.summary = subject + " differs from revision " + revision + ": " + Lines(diff.added, "added") +
                    ", " + Lines(diff.removed, "removed") + ".";
        c.text = diff.text;
    }
    return c;
}

// What the later revision is the latest of, by the working copy's sticky tag or date.
std::string LatestLabel(const std::string& tagDate, StickyName name) {
    if (tagDate.size() < 2) return "the latest in the repository";
    const std::string value = tagDate.substr(1);
    if (tagDate[0] == 'D') return "the latest at the working copy's date";
    switch (name) {
    case StickyName::Branch:
        return "the latest on branch " + value;
    case StickyName::Tag:
        return "the revision of tag " + value;
    case StickyName::Revision:
        return "the sticky revision";
    case StickyName::Unknown:
        break;
    }
    return "the latest at " + value;
}

} // namespace

ClientDiff ReadClientDiff(const std::string& output, std::uint32_t exitCode) {
    ClientDiff diff;
    diff.differs = exitCode == 1;
    // The lines, CR before LF dropped; the unified diff begins at the first "--- " line.
    std::string text;
    bool started = false;
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find('\n', at);
        const std::size_t next = end == std::string::npos ? output.size() : end + 1;
        if (end == std::string::npos) end = output.size();
        std::size_t stop = end;
        if (stop > at && output[stop - 1] == '\r') --stop;
        const std::string line = output.substr(at, stop - at);
        at = next;
        if (!started && StartsWith(line, 0, "Binary files ") && line.size() > 20 &&
            line.compare(line.size() - 7, 7, " differ") == 0) {
            diff.binary = true;
            continue;
        }
        if (!started && diff.revision.empty() && StartsWith(line, 0, "retrieving revision "))
            diff.revision = line.substr(20);
        if (!started && !StartsWith(line, 0, "--- ")) continue;
        started = true;
        ++lineNumber;
        if (lineNumber > 2 && !line.empty()) {
            if (line[0] == '+') ++diff.added;
            if (line[0] == '-') ++diff.removed;
        }
        text += line;
        text += '\n';
    }
    diff.text = text;
    return diff;
}

std::vector<platform::ui::LineMark> MarksOfDiff(const std::string& text) {
    using platform::ui::LineMark;
    std::vector<LineMark> marks;
    bool inChange = false; // past the first "@@" line: "---" and "+++" are lines of the file now
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        LineMark mark = LineMark::Plain;
        if (StartsWith(text, at, "@@")) {
            mark = LineMark::Heading;
            inChange = true;
        } else if (inChange && text[at] == '+') {
            mark = LineMark::Added;
        } else if (inChange && text[at] == '-') {
            mark = LineMark::Removed;
        }
        marks.push_back(mark);
        at = end + 1;
    }
    return marks;
}

StickyName StickyNameOfField(const std::string& tagDate) {
    if (tagDate.size() < 2) return StickyName::Unknown;
    const std::string value = tagDate.substr(1);
    if (tagDate[0] == 'N') return StickyName::Tag;
    if (tagDate[0] != 'T') return StickyName::Unknown;
    if (IsRevisionNumber(value)) return IsBranchNumber(value) ? StickyName::Branch : StickyName::Revision;
    return StickyName::Unknown;
}

StickyName StickyNameOfFolder(const std::string& folder, const std::string& tagDate) {
    if (tagDate.size() < 2 || tagDate[0] != 'T') return StickyName::Unknown;
    const FolderSticky sticky = StickyOfFolder(folder);
    if (sticky.value != tagDate.substr(1)) return StickyName::Unknown;
    if (sticky.kind == FolderSticky::Kind::Branch) return StickyName::Branch;
    if (sticky.kind == FolderSticky::Kind::Tag) return StickyName::Tag;
    return StickyName::Unknown;
}

StickyName StickyNameOfStatus(const std::string& status) {
    const std::string sticky = ParseStatusReport(status).stickyTag;
    if (sticky.find(" (branch: ") != std::string::npos) return StickyName::Branch;
    if (sticky.find(" (revision: ") != std::string::npos) return StickyName::Tag;
    return StickyName::Unknown;
}

std::string StickyNote(const std::string& tagDate, StickyName name) {
    if (tagDate.size() < 2) return std::string();
    const std::string value = tagDate.substr(1);
    if (tagDate[0] == 'D') return "the working copy is at a date (" + value + ")";
    if (tagDate[0] != 'T' && tagDate[0] != 'N') return std::string();
    switch (name) {
    case StickyName::Branch:
        return "the working copy is on branch " + value;
    case StickyName::Tag:
        return "the working copy is at tag " + value;
    case StickyName::Revision:
        return "the working copy is at revision " + value;
    case StickyName::Unknown:
        break;
    }
    return "the working copy is at tag or branch " + value;
}

std::string RepositoryRevisionOf(const std::string& status) {
    const std::string key = "Repository revision:";
    const std::size_t at = status.find(key);
    if (at == std::string::npos) return std::string();
    std::size_t from = at + key.size();
    while (from < status.size() && (status[from] == ' ' || status[from] == '\t'))
        ++from;
    std::size_t to = from;
    while (to < status.size() && ((status[to] >= '0' && status[to] <= '9') || status[to] == '.'))
        ++to;
    // A revision is digits and dots, and ends the word ("No revision control file" is none).
    if (to == from || (to < status.size() && status[to] != '\t' && status[to] != ' ' && status[to] != '\r' &&
                       status[to] != '\n'))
        return std::string();
    return status.substr(from, to - from);
}

CDlgDiff::CDlgDiff(std::string fileName, std::vector<DiffComparison> comparisons, std::string ignored,
                   std::string note)
    : Dialog(IDD_DIFF, "Differences"), fileName_(std::move(fileName)), comparisons_(std::move(comparisons)),
      ignored_(std::move(ignored)), note_(std::move(note)) {
    using platform::ui::kGrowHeight;
    using platform::ui::kGrowWidth;
    Add(IDC_DIFF_FILE, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_DIFF_WITH_LABEL, ControlKind::Static, "&Compared with:");
    Add(IDC_DIFF_WITH, ControlKind::DropDownList).resize = kGrowWidth;
    Add(IDC_DIFF_SUMMARY, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_DIFF_IGNORED, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_DIFF_TEXT, ControlKind::TextView).resize = kGrowWidth | kGrowHeight;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Close").resize =
        platform::ui::kFollowRight | platform::ui::kFollowBottom;
}

bool CDlgDiff::OnInitDialog() {
    Dialog::OnInitDialog();
    SetText(IDC_DIFF_FILE, "File: " + fileName_ + (note_.empty() ? std::string() : " (" + note_ + ")"));
    SetText(IDC_DIFF_IGNORED, ignored_);
    for (const DiffComparison& c : comparisons_)
        AddItem(IDC_DIFF_WITH, c.label);
    Enable(IDC_DIFF_WITH, comparisons_.size() > 1);
    ShowComparison(0);
    SetFocus(IDC_DIFF_TEXT);
    return false;
}

void CDlgDiff::ShowComparison(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= comparisons_.size()) return;
    const DiffComparison& c = comparisons_[static_cast<std::size_t>(index)];
    SetSelection(IDC_DIFF_WITH, index);
    SetText(IDC_DIFF_SUMMARY, c.summary);
    SetText(IDC_DIFF_TEXT, c.text);
    SetLineMarks(IDC_DIFF_TEXT, c.differs ? MarksOfDiff(c.text) : std::vector<platform::ui::LineMark>());
}

void CDlgDiff::OnCommand(int id, Notify what) {
    if (id == IDC_DIFF_WITH && what == Notify::SelectionChanged) {
        ShowComparison(Selection(IDC_DIFF_WITH));
        return;
    }
    Dialog::OnCommand(id, what);
}

namespace {

// The client's "status" of one file. False when the run failed.
bool StatusOf(ProviderContext& context, const std::string& relative, std::string& status) {
    std::string tail = "status";
    AppendToFileList(tail, relative);
    return context.RunListing(tail, status);
}

// The revision an update would bring: the repository's on the working copy's tag or date ("status",
// whose text is left in `status`). False when the run failed; `latest` is empty when the repository
// names none.
bool LatestRevision(ProviderContext& context, const std::string& relative, std::string& latest,
                    std::string& status) {
    if (!StatusOf(context, relative, status)) return false;
    latest = RepositoryRevisionOf(status);
    return true;
}

bool LatestRevision(ProviderContext& context, const std::string& relative, std::string& latest) {
    std::string status;
    return LatestRevision(context, relative, latest, status);
}

// The client's options for a choice other than the base: the latest revision is found by "status"
// first. False when the choice cannot be given (said as an error line, `failure` the answer) or the
// run failed.
bool SelectionOf(ProviderContext& context, const std::string& relative, const DiffChoice& choice,
                 std::string& selection, SCCRTN& failure) {
    if (choice.against == DiffChoice::Against::Latest) {
        std::string latest;
        if (!LatestRevision(context, relative, latest)) {
            failure = ReportFailedRun(context, SCC_E_ACCESSFAILURE);
            return false;
        }
        selection = latest.empty() ? std::string() : " -r " + QuoteArgument(latest);
        return true;
    }
    std::string why;
    if (!DiffSelection(choice, selection, why)) {
        TextOutLines(context, why, SCC_MSG_ERROR);
        failure = SCC_E_NONSPECIFICERROR;
        return false;
    }
    return true;
}

// The client's diff of `relative` against a choice other than the base. False when it could not be
// made, with `failure` the answer (the reason or the client's words already told).
bool DiffAgainstChoice(ProviderContext& context, const std::string& relative, long options,
                       const DiffChoice& choice, ClientDiff& diff, SCCRTN& failure) {
    std::string selection;
    failure = SCC_E_NONSPECIFICERROR;
    if (!SelectionOf(context, relative, choice, selection, failure)) return false;
    if (RunDiff(context, relative, selection, options, diff)) return true;
    failure = ReportFailedRun(context, SCC_E_ACCESSFAILURE);
    return false;
}

} // namespace

SCCRTN ShowDifferences(ProviderContext& context, void* window, const std::string& relative,
                       const EntryRecord& record, long options, const DiffChoice& choice) {
    const bool binary = record.options == "-kb";
    // A sticky name that neither tells itself nor is the folder's is told by the client's status, run
    // for it only when the comparisons below do not run it anyway.
    StickyName name = StickyNameOfField(record.tagDate);
    if (name == StickyName::Unknown)
        name = StickyNameOfFolder(context.workingDirectory + relative.substr(0, platform::NameStart(relative)),
                                  record.tagDate);
    const bool nameAsked = name == StickyName::Unknown && record.tagDate.size() > 1 && record.tagDate[0] == 'T';
    std::vector<DiffComparison> comparisons;
    if (record.revision == "0") {
        // Added, not committed: every line is new, whatever the choice.
        ClientDiff diff;
        if (!RunDiff(context, relative, " -N", options, diff))
            return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        DiffComparison c;
        c.label = "no revision (the file is added but not committed yet)";
        c.differs = true;
        c.summary = "The file is new: the repository has no revision of it yet, so every line is added.";
        c.text = binary || diff.binary ? "Binary files differ.\n" : diff.text;
        if (c.text.empty()) c.text = "(The file is empty.)\n";
        comparisons.push_back(c);
    } else {
        // A file removed here ("-1.2") is compared with the revision it was removed from.
        const std::string base = MarksRemoval(record.revision) ? record.revision.substr(1) : record.revision;
        const std::string baseLabel = "revision " + base + " (the working copy's base)";
        const bool chosen = choice.against == DiffChoice::Against::TagOrBranch ||
                            choice.against == DiffChoice::Against::Revision ||
                            choice.against == DiffChoice::Against::Date;
        bool baseShown = false;
        if (chosen) {
            ClientDiff diff;
            SCCRTN failure = SCC_E_NONSPECIFICERROR;
            if (!DiffAgainstChoice(context, relative, options, choice, diff, failure)) return failure;
            const std::string revision = diff.revision.empty() ? choice.value : diff.revision;
            std::string label = DescribeChoice(choice);
            if (!diff.revision.empty() && diff.revision != choice.value)
                label += " (revision " + diff.revision + ")";
            baseShown = revision == base;
            if (baseShown) label += ", the working copy's base";
            comparisons.push_back(ComparisonOf(diff, binary, label, revision));
        }
        if (!baseShown) {
            ClientDiff diff;
            if (!RunDiff(context, relative, " -r " + QuoteArgument(base), options, diff))
                return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
            comparisons.push_back(ComparisonOf(diff, binary, baseLabel, base));
        }
        if (!chosen) {
            std::string latest, status;
            if (!LatestRevision(context, relative, latest, status))
                return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
            if (nameAsked) name = StickyNameOfStatus(status);
            if (!latest.empty() && latest != base) {
                ClientDiff later;
                if (!RunDiff(context, relative, " -r " + QuoteArgument(latest), options, later))
                    return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
                DiffComparison c = ComparisonOf(
                    later, binary, "revision " + latest + " (" + LatestLabel(record.tagDate, name) + ")", latest);
                // Asked for the latest: it comes first, and answers.
                if (choice.against == DiffChoice::Against::Latest)
                    comparisons.insert(comparisons.begin(), c);
                else
                    comparisons.push_back(c);
            } else if (choice.against == DiffChoice::Against::Latest) {
                comparisons.front().label = "revision " + base + " (the working copy's base, which is " +
                                            LatestLabel(record.tagDate, name) + ")";
            }
        }
        // A chosen comparison ran no status above.
        std::string status;
        if (nameAsked && chosen && StatusOf(context, relative, status)) name = StickyNameOfStatus(status);
    }
    const SCCRTN answer = comparisons.front().differs ? SCC_I_FILEDIFFERS : SCC_OK;
    CDlgDiff dialog(relative, std::move(comparisons), IgnoredSentence(options), StickyNote(record.tagDate, name));
    dialog.DoModal(window);
    return answer;
}

SCCRTN QuickDiffAgainst(ProviderContext& context, const std::string& relative, long options,
                        const DiffChoice& choice) {
    ClientDiff diff;
    SCCRTN failure = SCC_E_NONSPECIFICERROR;
    if (!DiffAgainstChoice(context, relative, options, choice, diff, failure)) return failure;
    return diff.differs ? SCC_I_FILEDIFFERS : SCC_OK;
}

bool ShowRevisionDifferences(ProviderContext& context, void* owner, const std::string& relative,
                             const std::string& older, const std::string& newer, const std::string& note) {
    if (!IsRevisionNumber(older) || (!newer.empty() && !IsRevisionNumber(newer))) {
        TextOutLines(context, "A revision to compare is not a revision number.", SCC_MSG_ERROR);
        return false;
    }
    std::string selection = " -r " + QuoteArgument(older);
    if (!newer.empty()) selection += " -r " + QuoteArgument(newer);
    ClientDiff diff;
    if (!RunDiff(context, relative, selection, 0, diff)) {
        ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        return false;
    }
    const std::string label =
        "revision " + older + " with " + (newer.empty() ? "the working file" : "revision " + newer);
    std::vector<DiffComparison> comparisons{
        ComparisonOf(diff, false, label, older, newer.empty() ? "The working file" : "Revision " + newer)};
    CDlgDiff dialog(relative, std::move(comparisons), IgnoredSentence(0), note);
    dialog.DoModal(owner);
    return true;
}

} // namespace corvane
