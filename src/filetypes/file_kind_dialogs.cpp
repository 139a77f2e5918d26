#include "filetypes/file_kind_dialogs.h"

#include "context/file_type_table.h"

#include <utility>

namespace corvane {

namespace ui = platform::ui;

namespace {

// Client width of the file list when no real window measures it: 246 dialog units of the 8-point
// dialog font at 96 dots per inch (6 pixels per 4 units), less the border.
constexpr int kHeadlessListWidth = 246 * 6 / 4 - 2;

} // namespace

CDlgFileType::CDlgFileType() : Dialog(IDD_FILETYPE, "File type") {
    Add(IDC_FILETYPE_GROUP, ControlKind::GroupBox, "Type");
    Add(IDC_FILETYPE_BINARY, ControlKind::RadioGroup).items = {"Binary", "ANSI Text", "Unicode Text(UTF-16)",
                                                               "Igore", "Unchanged"};
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
}

std::optional<std::string> CDlgFileType::KindOfChoice(int choice) {
    switch (choice) {
    case kBinary:
        return std::string(kKindBinary);
    case kText:
        return std::string(kKindText);
    case kUnicode:
        return std::string(kKindUnicode);
    case kIgnore:
        return std::string(kKindIgnore);
    default:
        return std::nullopt;
    }
}

void CDlgFileType::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(IDC_FILETYPE_BINARY, choice);
}

CSpecifyExt::CSpecifyExt(std::string promptText, FileKindMap* kinds)
    : Dialog(IDD_SPECIFYEXT, "Specify file type"), prompt(std::move(promptText)), kinds_(kinds) {
    Add(IDC_SPECIFYEXT_PROMPT, ControlKind::Static);
    Add(IDC_SPECIFYEXT_LIST, ControlKind::ListView).clientWidth = kHeadlessListWidth;
    Add(IDC_SPECIFYEXT_CHANGE, ControlKind::Button, "Change type");
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
}

void CSpecifyExt::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(IDC_SPECIFYEXT_PROMPT, prompt);
}

bool CSpecifyExt::OnInitDialog() {
    SetListViewStyle(IDC_SPECIFYEXT_LIST, ui::kLvGridLines | ui::kLvFullRowSelect | ui::kLvTrackSelect);
    const int half = ClientWidth(IDC_SPECIFYEXT_LIST) / 2;
    AddColumn(IDC_SPECIFYEXT_LIST, "File extensive", half);
    AddColumn(IDC_SPECIFYEXT_LIST, "File type", half);
    ClearRows(IDC_SPECIFYEXT_LIST);
    rowPaths_.clear();
    if (kinds_ != nullptr) {
        for (const auto& [path, kind] : *kinds_) {
            InsertRow(IDC_SPECIFYEXT_LIST, {path, Shown(kind)});
            rowPaths_.push_back(path);
        }
    }
    return true;
}

void CSpecifyExt::OnCommand(int id, Notify what) {
    if ((id == IDC_SPECIFYEXT_LIST && what == Notify::DoubleClicked) ||
        (id == IDC_SPECIFYEXT_CHANGE && what == Notify::Clicked)) {
        ChangeSelectedKind();
        return;
    }
    Dialog::OnCommand(id, what);
}

void CSpecifyExt::ChangeSelectedKind() {
    const int row = Selection(IDC_SPECIFYEXT_LIST);
    if (row < 0 || static_cast<std::size_t>(row) >= rowPaths_.size() || kinds_ == nullptr) return;
    CDlgFileType fileType;
    fileType.choice = CDlgFileType::kUnchanged;
    if (fileType.DoModal(Window()) != ui::kIdOk) return;
    const std::optional<std::string> kind = CDlgFileType::KindOfChoice(fileType.choice);
    if (!kind) return;
    (*kinds_)[rowPaths_[static_cast<std::size_t>(row)]] = *kind;
    SetCell(IDC_SPECIFYEXT_LIST, row, 1, Shown(*kind));
}

std::string CSpecifyExt::Shown(const std::string& kind) const {
    if (unicodeStoredAsBinary && kind == kKindUnicode) return kind + " (stored as binary)";
    return kind;
}

} // namespace corvane
