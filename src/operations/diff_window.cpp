// The Differences window and the client runs behind it: "diff -u" against the working copy's base
// revision and, when "status" names a later one in the repository, against that one too. The runs
// keep their whole output (a diff is data, not progress to show as it comes).
#include "operations/diff_window.h"

#include "context/client_report.h"
#include "context/entry_record.h"
#include "cvs/quoting.h"
#include "operations/diff.h"
#include "resources/resource.h"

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

DiffComparison ComparisonOf(const ClientDiff& diff, bool binary, const std::string& label,
                            const std::string& revision) {
    DiffComparison c;
    c.label = label;
    c.differs = diff.differs;
    if (!diff.differs) {
        c.summary = "The file is the same as revision " + revision + ".";
    } else if (binary || diff.binary) {
        c.summary = "The file is binary and is not the same as revision " + revision + ".";
        c.text = "Binary files differ.\n";
    } else {
        c.summary = "The file differs from revision " + revision + ": " + Lines(diff.added, "added") + ", " +
                    Lines(diff.removed, "removed") + ".";
        c.text = diff.text;
    }
    return c;
}

// What the later revision is the latest of, by the working copy's sticky tag or date.
std::string LatestLabel(const std::string& tagDate) {
    if (tagDate.size() > 1 && tagDate[0] == 'T') return "the latest on branch " + tagDate.substr(1);
    if (tagDate.size() > 1 && tagDate[0] == 'N') return "the revision of tag " + tagDate.substr(1);
    if (tagDate.size() > 1 && tagDate[0] == 'D') return "the latest at the working copy's date";
    return "the latest in the repository";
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

CDlgDiff::CDlgDiff(std::string fileName, std::vector<DiffComparison> comparisons, std::string ignored)
    : Dialog(IDD_DIFF, "Differences"), fileName_(std::move(fileName)), comparisons_(std::move(comparisons)),
      ignored_(std::move(ignored)) {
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
    SetText(IDC_DIFF_FILE, "File: " + fileName_);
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
}

void CDlgDiff::OnCommand(int id, Notify what) {
    if (id == IDC_DIFF_WITH && what == Notify::SelectionChanged) {
        ShowComparison(Selection(IDC_DIFF_WITH));
        return;
    }
    Dialog::OnCommand(id, what);
}

SCCRTN ShowDifferences(ProviderContext& context, void* window, const std::string& relative,
                       const EntryRecord& record, long options) {
    const bool binary = record.options == "-kb";
    std::vector<DiffComparison> comparisons;
    if (record.revision == "0") {
        // Added, not committed: every line is new.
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
        ClientDiff diff;
        if (!RunDiff(context, relative, " -r " + QuoteArgument(base), options, diff))
            return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        comparisons.push_back(
            ComparisonOf(diff, binary, "revision " + base + " (the working copy's base)", base));

        // The revision an update would bring: the repository's on the working copy's tag or date.
        std::string tail = "status";
        AppendToFileList(tail, relative);
        std::string status;
        if (!context.RunListing(tail, status)) return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
        const std::string latest = RepositoryRevisionOf(status);
        if (!latest.empty() && latest != base) {
            ClientDiff later;
            if (!RunDiff(context, relative, " -r " + QuoteArgument(latest), options, later))
                return ReportFailedRun(context, SCC_E_ACCESSFAILURE);
            comparisons.push_back(ComparisonOf(
                later, binary, "revision " + latest + " (" + LatestLabel(record.tagDate) + ")", latest));
        }
    }
    const SCCRTN answer = comparisons.front().differs ? SCC_I_FILEDIFFERS : SCC_OK;
    CDlgDiff dialog(relative, std::move(comparisons), IgnoredSentence(options));
    dialog.DoModal(window);
    return answer;
}

} // namespace corvane
