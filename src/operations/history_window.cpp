#include "operations/history_window.h"

#include "resources/resource.h"

#include <cstddef>
#include <utility>

namespace corvane {

namespace {

using platform::ui::ControlKind;

const char* const kNoMessage = "(no log message)";

// "Head revision 1.4, keyword mode kv, 7 revisions, repository file /r/work/a.txt,v".
std::string Summary(const LogFile& file) {
    std::string text = "Head revision " + (file.head.empty() ? std::string("none") : file.head);
    if (!file.keywordMode.empty()) text += ", keyword mode " + file.keywordMode;
    const long shown = static_cast<long>(file.revisions.size());
    if (file.totalRevisions >= 0 && file.totalRevisions != shown)
        text += ", " + std::to_string(shown) + " of " + std::to_string(file.totalRevisions) + " revisions";
    else
        text += ", " + std::to_string(shown) + (shown == 1 ? " revision" : " revisions");
    if (!file.rcsFile.empty()) text += ", repository file " + file.rcsFile;
    return text;
}

std::string StateOf(const LogRevision& revision) {
    if (revision.lockedBy.empty()) return revision.state;
    return revision.state + ", locked by " + revision.lockedBy;
}

} // namespace

CDlgHistory::CDlgHistory(const LogText& log, void* parentWindow, HistoryActions actions)
    : Dialog(IDD_HISTORY, "History"), log_(log), actions_(std::move(actions)), parentWindow_(parentWindow) {
    using platform::ui::kFollowBottom;
    using platform::ui::kFollowRight;
    using platform::ui::kGrowHeight;
    using platform::ui::kGrowWidth;
    Add(IDC_HISTORY_FILE_LABEL, ControlKind::Static, "&File:");
    Add(IDC_HISTORY_FILE, ControlKind::DropDownList).resize = kGrowWidth;
    Add(IDC_HISTORY_INFO, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_HISTORY_NOTE, ControlKind::Static).resize = kGrowWidth;
    Add(IDC_HISTORY_REVISIONS_LABEL, ControlKind::Static, "&Revisions:");
    platform::ui::Control& list = Add(IDC_HISTORY_REVISIONS, ControlKind::ListView);
    list.resize = kGrowWidth | kGrowHeight;
    list.clientWidth = 480;
    Add(IDC_HISTORY_MESSAGE_LABEL, ControlKind::Static, "&Message:").resize = kFollowBottom;
    Add(IDC_HISTORY_MESSAGE, ControlKind::TextView).resize = kGrowWidth | kFollowBottom;
    Add(IDC_HISTORY_TAGS_LABEL, ControlKind::Static, "&Tags:").resize = kFollowRight | kFollowBottom;
    Add(IDC_HISTORY_TAGS, ControlKind::ListBox).resize = kFollowRight | kFollowBottom;
    Add(IDC_HISTORY_COMPARE, ControlKind::Button, "C&ompare").resize = kFollowBottom;
    Add(IDC_HISTORY_COMPARE_WITH_LABEL, ControlKind::Static, "&with:").resize = kFollowBottom;
    Add(IDC_HISTORY_COMPARE_WITH, ControlKind::DropDownList).resize = kFollowBottom;
    Add(IDC_HISTORY_ANNOTATE, ControlKind::Button, "&Annotate").resize = kFollowBottom;
    Add(platform::ui::kIdCancel, ControlKind::Button, "Close").resize = kFollowRight | kFollowBottom;
}

bool CDlgHistory::OnInitDialog() {
    Dialog::OnInitDialog();
    SetListViewStyle(IDC_HISTORY_REVISIONS, platform::ui::kLvFullRowSelect | platform::ui::kLvGridLines);
    // Revision and lines narrow, the date widest: the widths share the list's width.
    const int width = ClientWidth(IDC_HISTORY_REVISIONS);
    AddColumn(IDC_HISTORY_REVISIONS, "Revision", width * 15 / 100);
    AddColumn(IDC_HISTORY_REVISIONS, "Date", width * 35 / 100);
    AddColumn(IDC_HISTORY_REVISIONS, "Author", width * 18 / 100);
    AddColumn(IDC_HISTORY_REVISIONS, "State", width * 16 / 100);
    AddColumn(IDC_HISTORY_REVISIONS, "Lines", width - width * 84 / 100);
    for (const LogFile& file : log_.files)
        AddItem(IDC_HISTORY_FILE, file.workingFile.empty() ? file.rcsFile : file.workingFile);
    if (log_.files.empty()) {
        Enable(IDC_HISTORY_FILE, false);
        Enable(IDC_HISTORY_COMPARE, false);
        Enable(IDC_HISTORY_COMPARE_WITH, false);
        Enable(IDC_HISTORY_ANNOTATE, false);
        SetText(IDC_HISTORY_INFO, "The client printed no history for these files.");
        SetText(IDC_HISTORY_NOTE, actions_.filter);
        std::string lines;
        for (const std::string& line : log_.otherLines)
            lines += line + "\n";
        SetText(IDC_HISTORY_MESSAGE, lines);
    } else {
        ShowFile(0);
    }
    // The revision list takes the keys first: the arrows move through the revisions at once.
    SetFocus(IDC_HISTORY_REVISIONS);
    return false;
}

void CDlgHistory::OnCommand(int id, Notify what) {
    if (id == IDC_HISTORY_FILE && what == Notify::SelectionChanged) {
        ShowFile(Selection(IDC_HISTORY_FILE));
        return;
    }
    if (id == IDC_HISTORY_REVISIONS && what == Notify::SelectionChanged) {
        ShowRevision(Selection(IDC_HISTORY_REVISIONS));
        return;
    }
    if (id == IDC_HISTORY_COMPARE && what == Notify::Clicked) {
        Compare();
        return;
    }
    if (id == IDC_HISTORY_ANNOTATE && what == Notify::Clicked) {
        Annotate();
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgHistory::ShowFile(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= log_.files.size()) return;
    file_ = index;
    SetSelection(IDC_HISTORY_FILE, index);
    const LogFile& file = log_.files[static_cast<std::size_t>(index)];
    SetText(IDC_HISTORY_INFO, Summary(file));
    std::string note = actions_.note ? actions_.note(file) : std::string();
    if (!actions_.filter.empty()) note += (note.empty() ? "" : " ") + actions_.filter;
    SetText(IDC_HISTORY_NOTE, note);
    ClearRows(IDC_HISTORY_REVISIONS);
    for (const LogRevision& r : file.revisions)
        InsertRow(IDC_HISTORY_REVISIONS, {r.revision, r.date, r.author, StateOf(r), r.lines});
    FillCompareWith();
    ShowRevision(file.revisions.empty() ? -1 : 0);
}

// The other side of Compare: the working file first, then every revision of the file.
void CDlgHistory::FillCompareWith() {
    ClearItems(IDC_HISTORY_COMPARE_WITH);
    AddItem(IDC_HISTORY_COMPARE_WITH, "the working file");
    if (file_ >= 0)
        for (const LogRevision& r : log_.files[static_cast<std::size_t>(file_)].revisions)
            AddItem(IDC_HISTORY_COMPARE_WITH, "revision " + r.revision);
    SetSelection(IDC_HISTORY_COMPARE_WITH, 0);
}

const LogRevision* CDlgHistory::SelectedRevision() const {
    if (file_ < 0) return nullptr;
    const LogFile& file = log_.files[static_cast<std::size_t>(file_)];
    const int index = Selection(IDC_HISTORY_REVISIONS);
    if (index < 0 || static_cast<std::size_t>(index) >= file.revisions.size()) return nullptr;
    return &file.revisions[static_cast<std::size_t>(index)];
}

void CDlgHistory::Compare() {
    const LogRevision* selected = SelectedRevision();
    if (selected == nullptr || !actions_.compare) return;
    const LogFile& file = log_.files[static_cast<std::size_t>(file_)];
    const int with = Selection(IDC_HISTORY_COMPARE_WITH);
    if (with <= 0) {
        actions_.compare(Window(), file, selected->revision, std::string());
        return;
    }
    if (static_cast<std::size_t>(with) > file.revisions.size()) return;
    // From the older to the newer: the list is newest first.
    const int index = Selection(IDC_HISTORY_REVISIONS);
    const LogRevision& other = file.revisions[static_cast<std::size_t>(with - 1)];
    if (with - 1 < index)
        actions_.compare(Window(), file, selected->revision, other.revision);
    else
        actions_.compare(Window(), file, other.revision, selected->revision);
}

void CDlgHistory::Annotate() {
    const LogRevision* selected = SelectedRevision();
    if (selected == nullptr || !actions_.annotate) return;
    actions_.annotate(Window(), log_.files[static_cast<std::size_t>(file_)], selected->revision);
}

void CDlgHistory::ShowRevision(int index) {
    ClearItems(IDC_HISTORY_TAGS);
    const LogFile* file = file_ >= 0 ? &log_.files[static_cast<std::size_t>(file_)] : nullptr;
    if (file == nullptr || index < 0 || static_cast<std::size_t>(index) >= file->revisions.size()) {
        SetSelection(IDC_HISTORY_REVISIONS, -1);
        SetText(IDC_HISTORY_MESSAGE, std::string());
        Enable(IDC_HISTORY_COMPARE, false);
        Enable(IDC_HISTORY_COMPARE_WITH, false);
        Enable(IDC_HISTORY_ANNOTATE, false);
        return;
    }
    SetSelection(IDC_HISTORY_REVISIONS, index);
    Enable(IDC_HISTORY_COMPARE, static_cast<bool>(actions_.compare));
    Enable(IDC_HISTORY_COMPARE_WITH, static_cast<bool>(actions_.compare));
    Enable(IDC_HISTORY_ANNOTATE, static_cast<bool>(actions_.annotate));
    const LogRevision& revision = file->revisions[static_cast<std::size_t>(index)];
    // The text view's lines end with a line feed, the last one too.
    SetText(IDC_HISTORY_MESSAGE,
            (revision.message.empty() ? std::string(kNoMessage) : revision.message) + "\n");
    for (const std::string& tag : revision.tags)
        AddItem(IDC_HISTORY_TAGS, tag);
}

} // namespace corvane
