// Modal dialogs, property sheets and the shell's folder browser.
//
// A dialog's logic is written once, against a control model: every control of the template is a
// `Control` (kind, text, items, rows, selection, check state, enabled ...) addressed by its id. The
// backend only shows the model:
//   - headless (POSIX): the model is the dialog. DoModal runs the initialisation, then hands the dialog
//     to the next answer of the headless queue (ui.h) as a Request of kind Dialog (templateId, caption,
//     `dialog` pointing at it, `text` holding Describe() as it opened). A responder drives it through
//     the user's actions below (Press, Select, DoubleClick, Type, ...) and reads back what it shows.
//   - Win32: DialogBoxParamA / PropertySheetA on the template of the same id, from this library's
//     resources. The control states are read from the real controls before the logic runs and the
//     differences the logic made are written back after it.
//
// A dialog class declares its controls in its constructor (the same ids, kinds and labels as its
// template in corvane.rc), overrides DoDataExchange, OnInitDialog, OnCommand, OnOK as it needs and is
// shown with DoModal. Example:
//
//     class CAskName : public platform::ui::Dialog {
//     public:
//         CAskName() : Dialog(IDD_ASKNAME, "Name") {
//             Add(IDC_NAME, ControlKind::Edit);
//             Add(IDC_AGE, ControlKind::Edit);
//             Add(IDC_AGE_SPIN, ControlKind::UpDown).buddy = IDC_AGE;
//             Add(IDC_FRUIT, ControlKind::ListView).clientWidth = 200; // headless width, pixels
//             Add(platform::ui::kIdOk, ControlKind::Button, "OK");
//             Add(platform::ui::kIdCancel, ControlKind::Button, "Cancel");
//         }
//         std::string name;
//         int age = 5;
//     protected:
//         void DoDataExchange(DataExchange& dx) override {
//             dx.Text(IDC_NAME, name);
//             dx.MaxChars(IDC_NAME, name, 20);   // "Please enter no more than 20 characters."
//             dx.Text(IDC_AGE, age);             // "Please enter an integer."
//             dx.MinMax(IDC_AGE, age, 1, 9);     // "Please enter an integer between 1 and 9."
//         }
//         bool OnInitDialog() override {
//             SetRange(IDC_AGE_SPIN, 1, 9);
//             SetListViewStyle(IDC_FRUIT, kLvGridLines | kLvFullRowSelect);
//             AddColumn(IDC_FRUIT, "Fruit", ClientWidth(IDC_FRUIT));
//             InsertRow(IDC_FRUIT, {"apple"});
//             return true;
//         }
//         void OnCommand(int id, Notify what) override {
//             if (id == IDC_FRUIT && what == Notify::DoubleClicked) OnOK();
//             else Dialog::OnCommand(id, what);  // OK and Cancel
//         }
//     };
//
//     // A test (headless): the responder types, presses OK and reads back.
//     platform::ui::Headless::Instance().PushResponder([](platform::ui::Request& r) {
//         auto* dlg = platform::ui::DialogOf<CAskName>(r);
//         dlg->Type(IDC_NAME, "Kim");
//         dlg->Press(platform::ui::kIdOk);      // validates; ends the dialog with OK
//         return platform::ui::kIdOk;
//     });
//     CAskName dlg;
//     if (dlg.DoModal(ownerWindow) == platform::ui::kIdOk) use(dlg.name);
//
// A responder may also just return a button (Headless::PushAnswer(kIdOk)): when the dialog is still
// open after the responder, that button is pressed; when it is open even then (a validation refused),
// it is closed as by its Cancel button. With nothing queued a dialog is shown to nobody and DoModal
// returns -1, as DialogBox does when it cannot show a dialog (a responder that returns 0 and leaves the
// dialog open has it closed as by Cancel). A nested dialog opened by the logic takes
// the next answer of the queue, so a test queues the answers in the order the dialogs open.
//
// Property sheets follow the platform's rules: the first page is created when the sheet opens, any
// other page when it is first shown; OK and Apply first let the shown page validate (OnKillActive),
// then ask every page that was created, in order, to apply (OnApply); a page that refuses stops the
// rest and keeps the sheet open on the page that was shown. Apply is enabled while a page reports a
// change (SetModified(true)); a successful Apply or OK clears every page's change. Cancel calls
// OnReset on every created page. A page that was never shown takes no part in OK, Apply or Cancel.
//
// Failures are results, never exceptions, except std::out_of_range for a control id that the dialog
// did not declare (a programming error).
#pragma once

#include "platform/ui.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

// The order of a sorted list box's items: negative, 0 or positive as `a` comes before, with or after
// `b`, ASCII letter case ignored, byte-wise otherwise.
int CompareListItems(const std::string& a, const std::string& b);

// Button id of the sheet's Apply button (the Windows value).
constexpr int kIdApply = 0x3021;

enum class ControlKind {
    Static,       // text label
    GroupBox,     // frame with a label
    Button,       // push button
    Edit,         // single-line edit box
    CheckBox,     // two-state check box
    RadioGroup,   // radio buttons with consecutive ids from the group's id, one per item
    DropDownList, // combo box that offers only its items
    ListBox,      // single-selection list, sorted when `sorted` is set
    ListView,     // report-mode list view with columns
    UpDown,       // spin control that sets its buddy edit box's integer text
    TextView,     // multi-line read-only text with scroll bars in a fixed-width font; lines end with '\n'
    DatePicker,   // date and time picker; `text` holds the moment shown, as YYYY-MM-DD HH:MM (Win32 shows
                  // the picker's own moment, the current one, until the program or the user sets one)
};

// What happened to a control; OnCommand receives it. FocusLost: the focus left an edit box.
enum class Notify { Clicked, DoubleClicked, SelectionChanged, TextChanged, FocusLost };

// List-view extended styles (the Windows values).
constexpr unsigned kLvGridLines = 0x01;
constexpr unsigned kLvTrackSelect = 0x08; // hover selection
constexpr unsigned kLvFullRowSelect = 0x20;

// How a control follows the edges of a resizable dialog (a template with a sizing border): the Win32
// backend keeps each control's distances to the edges it follows as the user drags the border, and
// does not let the dialog shrink below the size it opened with.
constexpr unsigned kGrowWidth = 0x01;    // the right edge follows the dialog's right edge
constexpr unsigned kGrowHeight = 0x02;   // the bottom edge follows the dialog's bottom edge
constexpr unsigned kFollowRight = 0x04;  // moves with the right edge, keeping its width
constexpr unsigned kFollowBottom = 0x08; // moves with the bottom edge, keeping its height

// How a text view colours a line, as diff viewers do: added lines green, removed lines red, the
// headings of a change's lines blue.
enum class LineMark : unsigned char { Plain, Added, Removed, Heading };

struct Column {
    std::string title;
    int width = 0; // pixels
};

// One control of the model. The dialog's code may change any field; the backend shows the result.
struct Control {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;                           // label, edit text
    std::vector<std::string> items;             // drop-down list, list box; radio group: button labels
    std::vector<Column> columns;                // list view
    std::vector<std::vector<std::string>> rows; // list view: the cells of each row, first column first
    int selection = -1;                         // drop-down, list box, list view row, radio index; -1 none
    bool checked = false;                       // check box
    bool enabled = true;
    bool sorted = false;        // list box: items kept in order, letter case ignored
    std::size_t limit = 0;      // edit: the most characters the user can type; 0 for no limit
    unsigned listViewStyle = 0; // list view: kLv* bits
    int clientWidth = 0;        // list view: client-area width in pixels (Win32 reads the real one)
    int low = 0, high = 100;    // up-down: range
    int buddy = 0;              // up-down: id of the edit box it sets
    int position = 0;           // up-down: last position
    unsigned resize = 0;        // kGrow* and kFollow* bits: how it follows a resizable dialog's edges
    // Text view: the colour of each line, first line first; lines past its end are plain. The
    // template gives such a view a rich-edit control ("RichEdit20A"), which can colour text.
    std::vector<LineMark> lineMarks;
};

class Dialog;

// Data exchange between the controls and the dialog's members, with the platform's validations.
// Loading (Saving() false) writes members into controls; saving reads them back and validates. The
// first failure shows its message box (owned by the dialog, button OK, exclamation icon), puts the
// focus back on the field and makes every later call of the same exchange do nothing.
class DataExchange {
  public:
    DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool Saving() const { return saving_; }
    bool Failed() const { return failed_; }

    void Text(int id, std::string& value);                             // edit or static text
    void Text(int id, int& value);                                     // "Please enter an integer."
    void MaxChars(int id, const std::string& value, std::size_t most); // loading: sets the edit's limit
    void MinMax(int id, int value, int low, int high); // "Please enter an integer between %1 and %2."
    void Check(int id, int& value);                    // check box: 0 or 1
    void Radio(int groupId, int& index);               // radio group: -1 for none
    // Drop-down list: saving takes the selected item's text (empty for none); loading selects the
    // first item that begins with the value, letter case ignored, and keeps the selection when none
    // does or the value is empty.
    void ComboText(int id, std::string& value);
    // List box: the same as ComboText.
    void ListBoxText(int id, std::string& value);

    // Shows `message`, puts the focus on `id` and fails the exchange (for a dialog's own checks).
    void Fail(int id, const std::string& message);

  private:
    bool Active() const { return !failed_; }
    Dialog& dialog_;
    bool saving_;
    bool failed_ = false;
};

// What the backends share: a window that a Request can carry and that can describe itself.
class Modal {
  public:
    virtual ~Modal();
    // What the window shows, as text: one line per control (see Dialog::Describe).
    virtual std::string Describe() const = 0;
};

class Dialog : public Modal {
  public:
    Dialog(int templateId, std::string caption);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Shows the dialog modally, owned by `owner` (a window handle, a Window() or null). Returns the code
    // the dialog ended with (kIdOk, kIdCancel, ...), or -1 when it could not be shown.
    int DoModal(void* owner);

    int TemplateId() const { return templateId_; }
    const std::string& Caption() const { return caption_; }
    // The owner to give message boxes and nested dialogs: the real window on Win32, this dialog
    // headless. Null while the dialog is not shown.
    void* Window() const { return window_; }
    bool IsOpen() const { return open_; }
    // The code EndDialog received; 0 while the dialog has not ended.
    int Result() const { return result_; }

    // The user's actions. Each returns false, doing nothing, for an unknown, disabled or unsuitable
    // control or an index out of range; otherwise it changes the control and notifies the dialog.
    bool Press(int id);                         // push button; a check box toggles
    bool Choose(int groupId, int index);        // radio group: checks button `index`, which notifies
                                                // with its own id (groupId + index)
    bool Select(int id, int index);             // drop-down, list box, list view; -1 clears
    bool DoubleClick(int id, int row = -1);     // list box or list view; selects `row` first when >= 0
    bool Type(int id, const std::string& text); // replaces an edit's text, cut to its limit; or sets a
                                                // date picker's moment
    bool Leave(int id);                         // the focus leaves an edit box
    bool Spin(int id, int steps);               // up-down: moves the buddy's integer within the range
    bool Close();                               // the close box: as the Cancel button

    // Reading what the dialog shows.
    bool Has(int id) const;
    const Control& Get(int id) const;
    const std::vector<Control>& Controls() const { return controls_; }
    std::string Text(int id) const { return Get(id).text; }
    int Selection(int id) const { return Get(id).selection; }
    bool Checked(int id) const { return Get(id).checked; }
    bool Enabled(int id) const { return Get(id).enabled; }
    // The control that has the focus (0 for none set by the dialog).
    int Focus() const { return focus_; }
    // The template id and caption, then one line per control, for example
    //   dialog 4001 "Specify file type"
    //     listview 4011 columns "File extensive" 190, "File type" 190 selected 1
    //       row 0: "a.cpp" | "TEXT"
    //     button 1 "OK"
    std::string Describe() const override;

    // Loads (false) or saves and validates (true) through DoDataExchange; false when a check failed.
    bool UpdateData(bool save);
    // Ends the dialog with `result` (kIdOk, kIdCancel or any code) once the current handler returns.
    void EndDialog(int result);

  protected:
    // Declares a control (constructor only). Returns it for further settings.
    Control& Add(int id, ControlKind kind, std::string text = {});
    Control& ControlAt(int id);

    virtual void DoDataExchange(DataExchange& dx);
    // After the controls are loaded from the members. True lets the platform place the focus.
    virtual bool OnInitDialog();
    // A button was pressed, a selection changed, a list double-clicked, an edit's text changed. The
    // default runs OnOK for kIdOk and OnCancel for kIdCancel.
    virtual void OnCommand(int id, Notify what);
    virtual void OnOK();     // UpdateData(true), then EndDialog(kIdOk)
    virtual void OnCancel(); // EndDialog(kIdCancel)

    // Changing the controls.
    void SetText(int id, const std::string& text); // not cut to the limit: the program may exceed it
    // A text view's line colours.
    void SetLineMarks(int id, std::vector<LineMark> marks);
    void SetCheck(int id, bool checked);
    void Enable(int id, bool enabled);
    void SetSelection(int id, int index); // out of range clears the selection
    void SetFocus(int id);
    void SetLimit(int id, std::size_t limit);
    void SetRange(int id, int low, int high); // up-down
    void ClearItems(int id);
    int AddItem(int id, const std::string& text); // the new item's index (its sorted place if sorted)
    void SetListViewStyle(int id, unsigned style);
    void AddColumn(int id, const std::string& title, int width);
    int InsertRow(int id, std::vector<std::string> cells); // appended; its index
    void SetCell(int id, int row, int column, const std::string& text);
    void DeleteRow(int id, int row);
    void ClearRows(int id);
    int ClientWidth(int id) const { return Get(id).clientWidth; }

  private:
    friend class DataExchange;
    friend class PropertySheet;
    friend struct DialogBackend;

    bool Initialize(void* window); // loads the controls; OnInitDialog's answer
    void Dispatch(int id, ::platform::ui::Notify what);
    void Finish(); // the window is gone

    int templateId_;
    std::string caption_;
    std::vector<Control> controls_;
    void* window_ = nullptr;
    bool open_ = false;
    bool endRequested_ = false;
    int result_ = 0;
    int focus_ = 0;
    unsigned focusRequests_ = 0;

  protected:
    using ControlKind = ::platform::ui::ControlKind;
    using Notify = ::platform::ui::Notify;
};

class PropertySheet;

class PropertyPage : public Dialog {
  public:
    PropertyPage(int templateId, std::string caption) : Dialog(templateId, std::move(caption)) {}

    bool IsModified() const { return modified_; }
    // True once the page's window has been created (the page was shown at least once).
    bool IsCreated() const { return created_; }

  protected:
    // Reports a change (which enables the sheet's Apply button) or its end.
    void SetModified(bool changed = true);

    virtual bool OnSetActive();  // the page is about to be shown; true to allow it
    virtual bool OnKillActive(); // the page is about to be left, or OK/Apply pressed: UpdateData(true)
    virtual bool OnApply();      // OK or Apply; false refuses and keeps the sheet open. Default: true
    virtual void OnReset();      // Cancel of the sheet

  private:
    friend class PropertySheet;
    friend struct DialogBackend;
    PropertySheet* sheet_ = nullptr;
    bool modified_ = false;
    bool created_ = false;
};

class PropertySheet : public Modal {
  public:
    // `owner` null: the platform's active window of the process.
    PropertySheet(std::string caption, void* owner);
    ~PropertySheet() override;
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // Adds a page (not owned; it must outlive the sheet's DoModal).
    void AddPage(PropertyPage& page);
    // Shows the sheet modally. kIdOk or kIdCancel, or -1 when it could not be shown.
    int DoModal();

    // The user's actions (headless). False when nothing happened.
    bool Activate(std::size_t index); // a tab: the shown page must let go first
    bool Press(int button);           // kIdOk, kIdApply, kIdCancel
    bool Close() { return Press(kIdCancel); }

    std::size_t PageCount() const { return pages_.size(); }
    PropertyPage& Page(std::size_t index) const { return *pages_.at(index); }
    std::size_t ActivePage() const { return active_; }
    bool ApplyEnabled() const;
    bool IsOpen() const { return open_; }
    int Result() const { return result_; }
    const std::string& Caption() const { return caption_; }
    // "sheet", the caption, Apply's state and the shown page, then each created page's Describe().
    std::string Describe() const override;

  private:
    friend class PropertyPage;
    friend struct DialogBackend;
    bool ApplyAll(); // the shown page's OnKillActive, then each created page's OnApply
    void ShowPage(std::size_t index);
    void PageChanged(PropertyPage& page);

    std::string caption_;
    void* owner_;
    std::vector<PropertyPage*> pages_;
    std::size_t active_ = 0;
    bool open_ = false;
    int result_ = 0;
    void* window_ = nullptr; // Win32: the sheet's window while shown
};

// The dialog (or sheet) that a Request of kind Dialog carries, as type T; null when it carries none
// or another type.
template <class T> T* DialogOf(const Request& request) {
    if (request.kind != Request::Kind::Dialog || request.dialog == nullptr) return nullptr;
    return dynamic_cast<T*>(static_cast<Modal*>(request.dialog));
}

// The shell's folder browser: `title` above the tree, rooted at the desktop, no option flags. The
// chosen folder's file-system path, or empty text when the user cancelled or chose an item that has
// none. Headless: a Request of kind FolderBrowser (owner, text = title) whose responder puts the
// folder into `folder` and answers kIdOk; any other answer cancels.
std::string BrowseForFolder(void* owner, const std::string& title);

} // namespace platform::ui
