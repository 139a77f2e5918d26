// Folder differences: the files of a folder of the project, and of its subfolders, that differ from
// the repository, from a dry run of the client's update in that folder ("-n update": nothing is
// written; the global quiet option keeps the client's "Updating" lines out). Each file comes with the
// client's letter: modified, added, removed, not under control, newer in the repository, or in
// conflict. The comparison is by names and the working copy's records, as the client makes it, so
// the quick-diff flags get the same answer without the window.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "operations/info_windows.h"
#include "platform/file_compare.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "resources/resource.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace corvane {

namespace {

// Whether `folder` (with its separator) is the project folder or lies inside it.
bool InProject(const std::string& projectFolder, const std::string& folder) {
    if (projectFolder.empty()) return false;
    if (folder.size() == projectFolder.size())
        return platform::SamePathPrefix(folder.c_str(), projectFolder.c_str(), folder.size());
    std::string relative;
    return CutRelativeName(projectFolder, folder.substr(0, folder.size() - 1).c_str(), relative);
}

// Whether a dry run that ended with exit code 1 did so because a file's conflicts are unresolved (the
// client then names it with "C" and ends with 1): that is the answer the window shows, not a failure.
// A run that says it was aborted failed, whatever else it printed.
bool EndedOnConflicts(const std::string& text, const std::vector<UpdateLine>& lines) {
    if (text.find(" aborted]") != std::string::npos) return false;
    return std::any_of(lines.begin(), lines.end(), [](const UpdateLine& line) { return line.letter == 'C'; });
}

bool IsFolder(const std::string& path) {
    const std::uint32_t attributes = platform::GetAttributes(path);
    return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrDirectory) != 0;
}

} // namespace

std::string DescribeUpdateLetter(char letter) {
    switch (letter) {
    case 'M':
        return "Modified";
    case 'A':
        return "Added";
    case 'R':
        return "Removed";
    case '?':
        return "Not under version control";
    case 'U':
    case 'P':
        return "Newer in the repository";
    case 'C':
        return "Conflict";
    default:
        return std::string(1, letter);
    }
}

CDlgDirDiff::CDlgDirDiff(std::string folder, std::vector<UpdateLine> lines)
    : Dialog(IDD_DIRDIFF, "Folder differences"), folder_(std::move(folder)), lines_(std::move(lines)) {
    Add(IDC_DIRDIFF_SUMMARY, ControlKind::Static).resize = platform::ui::kGrowWidth;
    platform::ui::Control& list = Add(IDC_DIRDIFF_LIST, ControlKind::ListView);
    list.clientWidth = 500;
    list.resize = platform::ui::kGrowWidth | platform::ui::kGrowHeight;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Close").resize =
        platform::ui::kFollowRight | platform::ui::kFollowBottom;
}

bool CDlgDirDiff::OnInitDialog() {
    Dialog::OnInitDialog();
    const std::size_t count = lines_.size();
    SetText(IDC_DIRDIFF_SUMMARY,
            count == 0   ? "Nothing in " + folder_ + " differs from the repository."
            : count == 1 ? "1 file in " + folder_ + " differs from the repository:"
                         : std::to_string(count) + " files in " + folder_ + " differ from the repository:");
    SetListViewStyle(IDC_DIRDIFF_LIST, platform::ui::kLvGridLines | platform::ui::kLvFullRowSelect);
    const int width = ClientWidth(IDC_DIRDIFF_LIST);
    const int stateWidth = std::max(150, width * 2 / 5);
    AddColumn(IDC_DIRDIFF_LIST, "State", stateWidth);
    AddColumn(IDC_DIRDIFF_LIST, "Path", std::max(100, width - stateWidth));
    for (const UpdateLine& line : lines_)
        InsertRow(IDC_DIRDIFF_LIST,
                  {std::string(1, line.letter) + "  " + DescribeUpdateLetter(line.letter), line.path});
    if (count > 0) SetSelection(IDC_DIRDIFF_LIST, 0);
    SetFocus(count > 0 ? IDC_DIRDIFF_LIST : platform::ui::kIdCancel);
    return false;
}

SCCRTN ShowFolderDifferences(ProviderContext& context, HWND hWnd, LPCSTR path, LONG flags) {
    if (path == nullptr || *path == '\0') return SCC_E_FILENOTEXIST;
    const std::string folder = WithTrailingSeparator(path);
    const std::string projectFolder = WithTrailingSeparator(context.workingDirectory);
    if (context.localProjectPath.empty() || !InProject(projectFolder, folder)) {
        ReportError(context, folder + " is not in the project folder" +
                                 (projectFolder.empty() ? std::string() : " " + projectFolder));
        return SCC_E_FILENOTCONTROLLED;
    }
    if (!IsFolder(folder)) return SCC_E_FILENOTEXIST;
    if (platform::GetAttributes(folder + "CVS" + platform::kSeparator + "Entries") ==
        platform::kInvalidAttributes) {
        ReportError(context, folder + " is not under version control.");
        return SCC_E_FILENOTCONTROLLED;
    }

    std::string text;
    std::uint32_t exitCode = 1;
    int run = kRunOk;
    {
        RestoreOnExit<std::string> restore(context.workingDirectory);
        context.workingDirectory = folder;
        run = context.RunCvsWhole(" -n update", exitCode, text);
    }
    std::vector<UpdateLine> lines = ParseUpdateLines(text);
    if (run != kRunOk || (exitCode != 0 && !(exitCode == 1 && EndedOnConflicts(text, lines))))
        return ReportFailedRun(context);
    for (UpdateLine& line : lines) {
        std::replace(line.path.begin(), line.path.end(), '/', platform::kSeparator);
        if (line.letter == '?' && IsFolder(folder + line.path)) line.path += platform::kSeparator;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const UpdateLine& a, const UpdateLine& b) {
        const std::string la = LowerAscii(a.path), lb = LowerAscii(b.path);
        return la != lb ? la < lb : a.path < b.path;
    });
    const SCCRTN answer = lines.empty() ? SCC_OK : SCC_I_FILEDIFFERS;
    if (flags & SCC_DIFF_QUICK_DIFF) return answer;

    CDlgDirDiff dialog(folder, std::move(lines));
    dialog.DoModal(hWnd);
    return answer;
}

} // namespace corvane
