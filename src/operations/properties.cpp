// Properties: what the client's "status" says about one file (its state, the working and the
// repository revision, the repository's file, the sticky tag, date and keyword options) beside the
// file's record in the working copy's CVS/Entries, in a window that changes nothing. The status is
// asked of the file by its name relative to the working folder, as every command names files; the
// file must be controlled by the working copy first, so that a file the IDE offers by mistake gets a
// clear answer and no window.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "cvs/quoting.h"
#include "operations/info_windows.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "resources/resource.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <cstdio>
#include <utility>

namespace corvane {

namespace {

std::string OrNone(const std::string& value) {
    return value.empty() ? "none" : value;
}

std::string WorkingRevisionText(const StatusReport& report) {
    const std::string& revision = report.workingRevision;
    if (revision == "New file!") return "none: added here, not committed yet";
    if (MarksRemoval(revision)) return revision.substr(1) + ", removed here, not committed yet";
    return OrNone(revision);
}

std::string StatusText(const StatusReport& report) {
    std::string text = OrNone(report.status);
    if (report.missingLocally) text += " (the file is not in the folder)";
    return text;
}

std::string EntryTimeText(const SYSTEMTIME& t) {
    if (t.year == 0 || t.month == 0 || t.day == 0) return "none (a new file, or the result of a merge)";
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", unsigned{t.year}, unsigned{t.month},
                  unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
    return text;
}

// The Entries field of the sticky tag or date: a type letter before the value.
std::string EntryTagText(const std::string& tagDate) {
    if (tagDate.size() > 1 && (tagDate[0] == 'T' || tagDate[0] == 'N'))
        return tagDate + " (sticky tag " + tagDate.substr(1) + ")";
    if (tagDate.size() > 1 && tagDate[0] == 'D')
        return tagDate + " (sticky date " + DescribeStickyDate(tagDate.substr(1)) + ")";
    return OrNone(tagDate);
}

std::string EntryText(const EntryRecord& record) {
    std::string revision = record.revision;
    if (revision == "0")
        revision += " (added, not committed yet)";
    else if (MarksRemoval(revision))
        revision += " (removed, not committed yet)";
    return "Revision:  " + OrNone(revision) + "\n" + "Written:   " + EntryTimeText(record.timestamp) + "\n" +
           "Options:   " + OrNone(record.options) + "\n" + "Tag/date:  " + EntryTagText(record.tagDate) +
           "\n";
}

std::string NameOf(const std::string& relative) {
    const std::size_t cut = platform::NameStart(relative);
    return relative.substr(cut);
}

} // namespace

std::string DescribeKeywordMode(const std::string& options) {
    struct Mode {
        const char* option;
        const char* words;
    };
    static const Mode kModes[] = {
        {"-kkv", "keywords with their values"},
        {"-kkvl", "keywords with their values and the locker"},
        {"-kk", "keyword names only, no values"},
        {"-kv", "keyword values only"},
        {"-ko", "as stored, no keyword expansion"},
        {"-kb", "binary: as stored, no keyword expansion, no line-end conversion"},
        {"-kB", "binary, stored as differences: no keyword expansion, no line-end conversion"},
        {"-ku", "UTF-16 text"},
    };
    if (options.empty()) return "-kkv (the default: keywords with their values)";
    for (const Mode& mode : kModes)
        if (options == mode.option) return options + " (" + mode.words + ")";
    return options;
}

std::string DescribeStickyDate(const std::string& date) {
    unsigned f[6] = {};
    char rest = 0;
    if (std::sscanf(date.c_str(), "%u.%u.%u.%u.%u.%u%c", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &rest) !=
        6)
        return date;
    if (f[0] < 100) f[0] += 1900; // the client's two-digit years are of the 1900s
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u UTC", f[0], f[1], f[2], f[3], f[4], f[5]);
    return text;
}

CDlgProperties::CDlgProperties(std::string relative, StatusReport report, EntryRecord record)
    : Dialog(IDD_PROPERTIES, "Properties of " + NameOf(relative)), relative_(std::move(relative)),
      report_(std::move(report)), record_(std::move(record)) {
    struct Row {
        int label, value;
        const char* text;
    };
    static const Row kRows[] = {
        {IDC_PROPERTIES_FILE_LABEL, IDC_PROPERTIES_FILE, "File:"},
        {IDC_PROPERTIES_STATUS_LABEL, IDC_PROPERTIES_STATUS, "Status:"},
        {IDC_PROPERTIES_WORKING_LABEL, IDC_PROPERTIES_WORKING, "Working revision:"},
        {IDC_PROPERTIES_REPOSITORY_LABEL, IDC_PROPERTIES_REPOSITORY, "Repository revision:"},
        {IDC_PROPERTIES_RCSFILE_LABEL, IDC_PROPERTIES_RCSFILE, "Repository file:"},
        {IDC_PROPERTIES_TAG_LABEL, IDC_PROPERTIES_TAG, "Sticky tag:"},
        {IDC_PROPERTIES_DATE_LABEL, IDC_PROPERTIES_DATE, "Sticky date:"},
        {IDC_PROPERTIES_KEYWORDS_LABEL, IDC_PROPERTIES_KEYWORDS, "Keyword mode:"},
    };
    for (const Row& row : kRows) {
        Add(row.label, ControlKind::Static, row.text);
        Add(row.value, ControlKind::Edit).resize = platform::ui::kGrowWidth; // read-only in the template
    }
    Add(IDC_PROPERTIES_ENTRY_LABEL, ControlKind::Static, "In the working copy (CVS/Entries):");
    Add(IDC_PROPERTIES_ENTRY, ControlKind::TextView).resize =
        platform::ui::kGrowWidth | platform::ui::kGrowHeight;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Close").resize =
        platform::ui::kFollowRight | platform::ui::kFollowBottom;
}

bool CDlgProperties::OnInitDialog() {
    Dialog::OnInitDialog();
    SetText(IDC_PROPERTIES_FILE, relative_);
    SetText(IDC_PROPERTIES_STATUS, StatusText(report_));
    SetText(IDC_PROPERTIES_WORKING, WorkingRevisionText(report_));
    SetText(IDC_PROPERTIES_REPOSITORY, report_.repositoryRevision.empty()
                                           ? "none: the repository has no revision of it yet"
                                           : report_.repositoryRevision);
    SetText(IDC_PROPERTIES_RCSFILE, OrNone(report_.repositoryFile));
    SetText(IDC_PROPERTIES_TAG, OrNone(report_.stickyTag));
    SetText(IDC_PROPERTIES_DATE,
            report_.stickyDate.empty() ? "none" : DescribeStickyDate(report_.stickyDate));
    SetText(IDC_PROPERTIES_KEYWORDS, DescribeKeywordMode(report_.stickyOptions));
    SetText(IDC_PROPERTIES_ENTRY, EntryText(record_));
    SetFocus(platform::ui::kIdCancel);
    return false;
}

SCCRTN ShowProperties(ProviderContext& context, HWND hWnd, LPCSTR path) {
    if (context.localProjectPath.empty()) return SCC_E_PROJNOTOPEN;
    const std::string projectFolder = WithTrailingSeparator(context.workingDirectory);
    // The window tells of one file; the project or one of its folders has no such record.
    const std::uint32_t attributes =
        path != nullptr ? platform::GetAttributes(path) : platform::kInvalidAttributes;
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) != 0) {
        ReportError(context, std::string(path) + " is a folder: Properties tells of one file at a time.");
        return SCC_E_FILENOTCONTROLLED;
    }
    std::string relative;
    if (!CutRelativeName(projectFolder, path, relative)) {
        ReportError(context, std::string(path != nullptr ? path : "") + " is not in the project folder " +
                                 projectFolder);
        return SCC_E_FILENOTCONTROLLED;
    }

    // Only the file's own folder's Entries are read.
    const std::string name = NameOf(relative);
    const std::string folder = relative.substr(0, relative.size() - name.size());
    EntriesMap entries;
    {
        RestoreOnExit<std::string> restore(context.workingDirectory);
        context.workingDirectory = projectFolder + folder;
        context.ReadEntries(entries, folder, false);
    }
    const EntryRecord* record = FindEntry(entries, relative);
    if (record == nullptr) {
        ReportError(context, relative + " is not under version control.");
        return SCC_E_FILENOTCONTROLLED;
    }

    std::string tail = " status";
    AppendToFileList(tail, relative);
    std::string text;
    if (!context.RunListing(tail, text)) return ReportFailedRun(context);
    StatusReport report = ParseStatusReport(text);
    if (!report.found) return ReportFailedRun(context);

    CDlgProperties dialog(relative, std::move(report), *record);
    dialog.DoModal(hWnd);
    return SCC_OK;
}

} // namespace corvane
