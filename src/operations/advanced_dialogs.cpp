#include "operations/advanced_dialogs.h"

#include "cvs/revision_names.h"
#include "resources/resource.h"

#include <utility>

namespace corvane {

namespace ui = platform::ui;

namespace {

const char* const kBadTag =
    "Please enter a tag, a branch or a revision number: a name begins with a letter and holds no blank "
    "and none of $ , . : ; @; a revision number is numbers joined by dots, such as 1.4.";
const char* const kBadDate = "Please enter a date as YYYY-MM-DD, optionally followed by HH:MM or HH:MM:SS.";
const char* const kBranchSuffix = " (branch)";

// The name of a list item: the text before " (branch)".
std::string NameOfItem(const std::string& item) {
    const std::size_t at = item.find(kBranchSuffix);
    return at == std::string::npos ? item : item.substr(0, at);
}

} // namespace

CDlgAdvGet::CDlgAdvGet(std::string caption, GetChoice& choice, std::vector<std::string> tags)
    : Dialog(IDD_ADVGET, std::move(caption)), choice_(choice), tags_(std::move(tags)) {
    Add(IDC_ADVGET_AT, ControlKind::RadioGroup).items = {
        "The &latest revision",
        "A &tag or branch:", "A &date:", "The latest on the t&runk, forgetting sticky tags and dates (-A)"};
    Add(IDC_ADVGET_TAG, ControlKind::Edit);
    Add(IDC_ADVGET_TAGS_LABEL, ControlKind::Static, "Tags and &branches of the project folder:");
    Add(IDC_ADVGET_TAGS, ControlKind::ListBox).sorted = true;
    Add(IDC_ADVGET_DATE, ControlKind::DatePicker);
    Add(IDC_ADVGET_DATE_HINT, ControlKind::Static,
        "In local time: the revisions as they were at that moment");
    Add(IDC_ADVGET_FOLDERS, ControlKind::CheckBox, "&Create the folders the working copy lacks (-d)");
    Add(IDC_ADVGET_PRUNE, ControlKind::CheckBox, "Re&move the folders left empty (-P)");
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    at_ = static_cast<int>(choice.at);
    if (choice.at == GetChoice::At::TagOrBranch) tag_ = choice.value;
    if (choice.at == GetChoice::At::Date) date_ = choice.value;
    makeFolders_ = choice.makeFolders ? 1 : 0;
    prune_ = choice.pruneEmpty ? 1 : 0;
}

void CDlgAdvGet::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(IDC_ADVGET_AT, at_);
    dx.Text(IDC_ADVGET_TAG, tag_);
    dx.Text(IDC_ADVGET_DATE, date_);
    dx.Check(IDC_ADVGET_FOLDERS, makeFolders_);
    dx.Check(IDC_ADVGET_PRUNE, prune_);
}

bool CDlgAdvGet::OnInitDialog() {
    for (const std::string& tag : tags_)
        AddItem(IDC_ADVGET_TAGS, tag);
    EnableFields();
    return true;
}

void CDlgAdvGet::EnableFields() {
    const int at = Selection(IDC_ADVGET_AT);
    Enable(IDC_ADVGET_TAG, at == kTagOrBranch);
    Enable(IDC_ADVGET_TAGS, at == kTagOrBranch);
    Enable(IDC_ADVGET_DATE, at == kDate);
}

void CDlgAdvGet::OnCommand(int id, Notify what) {
    if (id >= IDC_ADVGET_AT && id <= IDC_ADVGET_AT_TRUNK) {
        EnableFields();
        return;
    }
    if (id == IDC_ADVGET_TAGS && (what == Notify::SelectionChanged || what == Notify::DoubleClicked)) {
        const ui::Control& list = Get(IDC_ADVGET_TAGS);
        if (list.selection >= 0 && list.selection < static_cast<int>(list.items.size()))
            SetText(IDC_ADVGET_TAG, NameOfItem(list.items[static_cast<std::size_t>(list.selection)]));
        if (what == Notify::DoubleClicked) OnOK();
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgAdvGet::OnOK() {
    if (!UpdateData(true)) return;
    ui::DataExchange check(*this, true);
    if (at_ == kTagOrBranch && !IsTagOrRevision(tag_)) check.Fail(IDC_ADVGET_TAG, kBadTag);
    if (at_ == kDate && !IsDateForm(date_)) check.Fail(IDC_ADVGET_DATE, kBadDate);
    if (check.Failed()) return;
    choice_.at = static_cast<GetChoice::At>(at_ < kCurrent || at_ > kTrunk ? kCurrent : at_);
    choice_.value = at_ == kTagOrBranch ? tag_ : at_ == kDate ? date_ : std::string();
    choice_.makeFolders = makeFolders_ != 0;
    choice_.pruneEmpty = prune_ != 0;
    EndDialog(ui::kIdOk);
}

CDlgAdvCheckin::CDlgAdvCheckin(CheckinChoice& choice, std::string note)
    : Dialog(IDD_ADVCHECKIN, "Advanced Check In Options"), choice_(choice), note_(std::move(note)) {
    Add(IDC_ADVCHECKIN_KEEP, ControlKind::CheckBox, "&Keep the files checked out after the check-in");
    Add(IDC_ADVCHECKIN_NOTE, ControlKind::Static);
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    keep_ = choice.keepCheckedOut ? 1 : 0;
}

void CDlgAdvCheckin::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_ADVCHECKIN_KEEP, keep_);
    dx.Text(IDC_ADVCHECKIN_NOTE, note_);
}

void CDlgAdvCheckin::OnOK() {
    if (!UpdateData(true)) return;
    choice_.keepCheckedOut = keep_ != 0;
    EndDialog(ui::kIdOk);
}

CDlgAdvAdd::CDlgAdvAdd(AddChoice& choice) : Dialog(IDD_ADVADD, "Advanced Add Options"), choice_(choice) {
    Add(IDC_ADVADD_LABEL, ControlKind::Static, "Keyword mode for the files being added:");
    Add(IDC_ADVADD_MODE, ControlKind::RadioGroup).items = {
        "As the file type &rules say", "&Text, keywords expanded", "Text, keywords &kept as they are (-ko)",
        "&Binary (-kb)"};
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    mode_ = static_cast<int>(choice.mode);
}

void CDlgAdvAdd::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(IDC_ADVADD_MODE, mode_);
}

void CDlgAdvAdd::OnOK() {
    if (!UpdateData(true)) return;
    const int last = static_cast<int>(AddChoice::Mode::Binary);
    choice_.mode = static_cast<AddChoice::Mode>(mode_ < 0 || mode_ > last ? 0 : mode_);
    EndDialog(ui::kIdOk);
}

CDlgAdvUndo::CDlgAdvUndo(UndoChoice& choice)
    : Dialog(IDD_ADVUNDO, "Advanced Undo Check Out Options"), choice_(choice) {
    Add(IDC_ADVUNDO_TRUNK, ControlKind::CheckBox,
        "Also go &back to the latest on the trunk, forgetting sticky tags and dates (-A)");
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    trunk_ = choice.backToTrunk ? 1 : 0;
}

void CDlgAdvUndo::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_ADVUNDO_TRUNK, trunk_);
}

void CDlgAdvUndo::OnOK() {
    if (!UpdateData(true)) return;
    choice_.backToTrunk = trunk_ != 0;
    EndDialog(ui::kIdOk);
}

CDlgAdvRemove::CDlgAdvRemove(RemoveChoice& choice)
    : Dialog(IDD_ADVREMOVE, "Advanced Remove Options"), choice_(choice) {
    Add(IDC_ADVREMOVE_COMMIT, ControlKind::CheckBox, "&Commit the removal at once, with the comment");
    Add(IDC_ADVREMOVE_KEEP, ControlKind::CheckBox,
        "&Keep the local files, no longer under source control (commits at once)");
    Add(ui::kIdOk, ControlKind::Button, "OK");
    Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    commit_ = choice.commitNow || choice.keepLocal ? 1 : 0;
    keep_ = choice.keepLocal ? 1 : 0;
}

void CDlgAdvRemove::DoDataExchange(ui::DataExchange& dx) {
    dx.Check(IDC_ADVREMOVE_COMMIT, commit_);
    dx.Check(IDC_ADVREMOVE_KEEP, keep_);
}

bool CDlgAdvRemove::OnInitDialog() {
    EnableFields();
    return true;
}

// Keeping the local files needs the removal committed: the client refuses to commit the removal of a
// file that is still there.
void CDlgAdvRemove::EnableFields() {
    const bool keep = Checked(IDC_ADVREMOVE_KEEP);
    if (keep) SetCheck(IDC_ADVREMOVE_COMMIT, true);
    Enable(IDC_ADVREMOVE_COMMIT, !keep);
}

void CDlgAdvRemove::OnCommand(int id, Notify what) {
    if (id == IDC_ADVREMOVE_KEEP) {
        EnableFields();
        return;
    }
    Dialog::OnCommand(id, what);
}

void CDlgAdvRemove::OnOK() {
    if (!UpdateData(true)) return;
    choice_.keepLocal = keep_ != 0;
    choice_.commitNow = commit_ != 0 || choice_.keepLocal;
    EndDialog(ui::kIdOk);
}

} // namespace corvane
