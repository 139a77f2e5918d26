#include "filetypes/file_type_page.h"

#include "context/library.h"
#include "context/settings_file.h"
#include "platform/ui.h"
#include "resources/resource.h"

#include <utility>
#include <vector>

namespace corvane {

namespace {

// The kinds of the Files type dialog, in the order of its list.
const char* const kKinds[] = {kKindText, kKindBinary, kKindUnicode, kKindIgnore};
constexpr int kKindCount = 4;
constexpr int kIgnoreItem = 3;

const char* const kNoExtension = "Please fulfill the file extension";
const char* const kNoKind = "Please select a file type";

// The list item of `kind`, or -1 when it is none of the four names.
int KindItem(const std::string& kind) {
    for (int i = 0; i < kKindCount; ++i)
        if (kind == kKinds[i]) return i;
    return -1;
}

// Width of the rule list when no window measures it: about what the page's template gives.
constexpr int kListWidth = 266;

} // namespace

CDlgSFT::CDlgSFT() : Dialog(IDD_SFT, "Files type") {
    Add(IDC_SFT_EXTENSION_LABEL, ControlKind::Static, "File extension");
    Add(IDC_SFT_EXTENSION, ControlKind::Edit);
    Add(IDC_SFT_KIND_LABEL, ControlKind::Static, "File Type");
    Add(IDC_SFT_KIND, ControlKind::DropDownList);
    Add(platform::ui::kIdOk, ControlKind::Button, "OK");
    Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel");
}

void CDlgSFT::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Text(IDC_SFT_EXTENSION, extension);
    dx.ComboText(IDC_SFT_KIND, kind);
}

bool CDlgSFT::OnInitDialog() {
    Dialog::OnInitDialog();
    ClearItems(IDC_SFT_KIND);
    for (const char* name : kKinds)
        AddItem(IDC_SFT_KIND, name);
    SetSelection(IDC_SFT_KIND, preselect);
    return true;
}

void CDlgSFT::OnOK() {
    if (!UpdateData(true)) return;
    if (extension.empty()) {
        platform::ui::MessageBox(Window(), kNoExtension, kProviderName, platform::ui::kMbOk);
        return;
    }
    if (kind.empty()) {
        platform::ui::MessageBox(Window(), kNoKind, kProviderName, platform::ui::kMbOk);
        return;
    }
    EndDialog(platform::ui::kIdOk);
}

CDlgCHGFiletp::CDlgCHGFiletp(const FileTypeMap& table)
    : PropertyPage(IDD_CHGFILETP, "File Type"), rules(table) {
    Add(IDC_CHGFILETP_LIST, ControlKind::ListView).clientWidth = kListWidth;
    Add(IDC_CHGFILETP_ADD, ControlKind::Button, "&Add");
    Add(IDC_CHGFILETP_REMOVE, ControlKind::Button, "&Remove");
    Add(IDC_CHGFILETP_PROPERTY, ControlKind::Button, "&Property");
}

bool CDlgCHGFiletp::OnInitDialog() {
    PropertyPage::OnInitDialog();
    SetListViewStyle(IDC_CHGFILETP_LIST, platform::ui::kLvGridLines | platform::ui::kLvTrackSelect |
                                             platform::ui::kLvFullRowSelect);
    const int half = ClientWidth(IDC_CHGFILETP_LIST) / 2;
    AddColumn(IDC_CHGFILETP_LIST, "File extensive", half - 15);
    AddColumn(IDC_CHGFILETP_LIST, "File type", half - 5);
    FillList();
    return true;
}

void CDlgCHGFiletp::FillList() {
    for (const auto& [extension, kind] : rules)
        InsertRow(IDC_CHGFILETP_LIST, {extension, kind});
}

void CDlgCHGFiletp::OnCommand(int id, Notify what) {
    if (id == IDC_CHGFILETP_LIST) {
        if (what == Notify::DoubleClicked) EditRule(true);
        return;
    }
    if (what != Notify::Clicked) return;
    switch (id) {
    case IDC_CHGFILETP_ADD:
        AddRule();
        break;
    case IDC_CHGFILETP_REMOVE:
        RemoveRule();
        break;
    case IDC_CHGFILETP_PROPERTY:
        EditRule(false);
        break;
    default:
        PropertyPage::OnCommand(id, what);
    }
}

void CDlgCHGFiletp::AddRule() {
    CDlgSFT dialog;
    dialog.preselect = 0;
    if (dialog.DoModal(Window()) != platform::ui::kIdOk) return;
    rules[dialog.extension] = dialog.kind;
    ClearRows(IDC_CHGFILETP_LIST);
    FillList();
    SetModified(true);
}

bool CDlgCHGFiletp::SelectedRule(int& row, std::string& extension, std::string& kind) const {
    const platform::ui::Control& list = Get(IDC_CHGFILETP_LIST);
    row = list.selection;
    if (row < 0 || static_cast<std::size_t>(row) >= list.rows.size()) return false;
    const std::vector<std::string>& cells = list.rows[static_cast<std::size_t>(row)];
    extension = cells.empty() ? std::string() : cells[0];
    kind = cells.size() < 2 ? std::string() : cells[1];
    return true;
}

void CDlgCHGFiletp::RemoveRule() {
    int row = -1;
    std::string extension, kind;
    if (!SelectedRule(row, extension, kind)) return;
    DeleteRow(IDC_CHGFILETP_LIST, row);
    if (!RemoveSavedFileType(extension)) ReportFailedWrite();
    rules.erase(extension);
    SetModified(true);
}

void CDlgCHGFiletp::EditRule(bool doubleClick) {
    int row = -1;
    std::string extension, kind;
    if (!SelectedRule(row, extension, kind)) return;

    CDlgSFT dialog;
    dialog.extension = extension;
    // A kind that is none of the four names: "&Property" offers IGNORE, a double click offers nothing.
    const int item = KindItem(kind);
    dialog.preselect = item >= 0 ? item : (doubleClick ? -1 : kIgnoreItem);
    if (dialog.DoModal(Window()) != platform::ui::kIdOk) return;
    // The rule keeps the extension its row shows, whatever the edit box was changed to.
    rules[extension] = dialog.kind;
    SetCell(IDC_CHGFILETP_LIST, row, 1, dialog.kind);
    SetModified(true);
}

bool CDlgCHGFiletp::OnApply() {
    ReplaceFileTypes(rules);
    if (!SaveFileTypes()) {
        // The rules apply in this process, but the user is told that they were not kept, and the sheet
        // stays open.
        ReportFailedWrite();
        return false;
    }
    SetModified(false);
    return true;
}

void CDlgCHGFiletp::ReportFailedWrite() {
    writeFailed = true;
    platform::ui::MessageBox(Window(), FailedWriteMessage(), kProviderName,
                             platform::ui::kMbOk | platform::ui::kMbIconError);
}

} // namespace corvane
