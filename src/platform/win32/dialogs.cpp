// Dialogs on Windows: DialogBoxParamA and PropertySheetA on the templates of this library. Before the
// dialog's logic handles a message, the states the user can change (edit texts, check marks,
// selections) are read from the real controls into the model; after it, every difference between
// the model and what the window shows is written to the window.
#include "platform/dialogs.h"
#include "platform/win32/this_module.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <richedit.h>
#include <shlobj.h>

// The Windows headers map these names to their A or W functions.
#undef MessageBox
#undef PropertySheet

#include <algorithm>
#include <cstdio>

namespace platform::ui {

namespace {

// Once per process, also when contexts on two threads open their first dialogs at the same time.
void InitControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{};
        init.dwSize = sizeof init;
        init.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES;
        InitCommonControlsEx(&init);
        return true;
    }();
    (void)done;
}

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, &text[0], length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

bool HasText(ControlKind kind) {
    return kind == ControlKind::Static || kind == ControlKind::GroupBox || kind == ControlKind::Button ||
           kind == ControlKind::Edit || kind == ControlKind::CheckBox;
}

// A date picker's moment as the model holds it ("2026-12-20 14:05"), and back. Seconds are left out: the
// picker shows none.
std::string PickerText(const SYSTEMTIME& time) {
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
    return text;
}
bool PickerTime(const std::string& text, SYSTEMTIME& time) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
    const int got = std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u", &year, &month, &day, &hour, &minute);
    if (got != 3 && got != 5) return false;
    time = SYSTEMTIME{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    return true;
}

bool SameColumns(const std::vector<Column>& a, const std::vector<Column>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].title != b[i].title || a[i].width != b[i].width) return false;
    return true;
}

void SetListViewSelection(HWND list, int row, bool selected) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = selected ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

void SetListViewCell(HWND list, int row, int column, const std::string& text) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void FillListView(HWND list, const std::vector<std::vector<std::string>>& rows) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        const std::string first = rows[r].empty() ? std::string() : rows[r][0];
        item.pszText = const_cast<char*>(first.c_str());
        const LRESULT at = SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (std::size_t k = 1; k < rows[r].size(); ++k)
            SetListViewCell(list, static_cast<int>(at), static_cast<int>(k), rows[r][k]);
    }
}

// A text view's text as the edit control wants it: every line ends with CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

bool IsRichEdit(HWND item) {
    char name[32] = "";
    GetClassNameA(item, name, sizeof name);
    return _strnicmp(name, "RichEdit", 8) == 0;
}

// Colours the lines of a rich-edit text view by their marks. The control keeps one character for each
// line end, so the positions are those of the model's text with its '\n' ends; runs of lines with the
// same mark take one change of format each.
void ColourLines(HWND item, const std::string& text, const std::vector<LineMark>& marks) {
    struct Colours {
        COLORREF text, back;
    };
    const auto coloursOf = [](LineMark mark) -> Colours {
        switch (mark) {
        case LineMark::Added:
            return {RGB(0, 110, 0), RGB(221, 255, 221)};
        case LineMark::Removed:
            return {RGB(170, 0, 0), RGB(255, 226, 226)};
        case LineMark::Heading:
            return {RGB(0, 0, 170), RGB(232, 238, 255)};
        default:
            return {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
        }
    };
    const auto apply = [&](LONG from, LONG to, LineMark mark) {
        if (to <= from || mark == LineMark::Plain) return;
        CHARRANGE range{from, to};
        SendMessageA(item, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2A format{};
        format.cbSize = sizeof format;
        format.dwMask = CFM_COLOR | CFM_BACKCOLOR;
        format.crTextColor = coloursOf(mark).text;
        format.crBackColor = coloursOf(mark).back;
        SendMessageA(item, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    };
    LONG runStart = 0, at = 0;
    LineMark runMark = LineMark::Plain;
    std::size_t line = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        const LineMark mark = line < marks.size() ? marks[line] : LineMark::Plain;
        if (mark != runMark) {
            apply(runStart, at, runMark);
            runStart = at;
            runMark = mark;
        }
        at = static_cast<LONG>(i + 1);
        ++line;
    }
    apply(runStart, at, runMark);
    SendMessageA(item, EM_SETSEL, 0, 0);
}

// Centres a dialog or sheet over its owner, or in the work area when it has no visible owner, kept
// inside the work area: the template alone would put it at the owner's (or the screen's) top left.
void CenterOverOwner(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
    const RECT area = monitor.rcWork;
    RECT around = area;
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    RECT self{};
    GetWindowRect(window, &self);
    const LONG width = self.right - self.left, height = self.bottom - self.top;
    LONG x = (around.left + around.right - width) / 2, y = (around.top + around.bottom - height) / 2;
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// The link between one dialog (or page) window and its model.
struct DialogBackend {
    Dialog* dialog = nullptr;
    PropertyPage* page = nullptr;   // set for a property page
    bool* sheetCancelled = nullptr; // pages: set when the sheet was cancelled
    HWND window = nullptr;
    std::vector<Control> shown; // what the window shows
    unsigned focusRequests = 0;
    bool syncing = false;
    HFONT fixedFont = nullptr; // the text views' font, made when the dialog has one
    // A resizable dialog: the client size and window size it opened with, and where each control that
    // follows an edge was then.
    SIZE openedClient{}, openedWindow{};
    std::vector<std::pair<int, RECT>> placed;

    ~DialogBackend() {
        if (fixedFont != nullptr) DeleteObject(fixedFont);
    }
    DialogBackend() = default;
    DialogBackend(const DialogBackend&) = delete;
    DialogBackend& operator=(const DialogBackend&) = delete;
    DialogBackend(DialogBackend&& other) = delete;

    HWND Item(int id) const { return GetDlgItem(window, id); }

    // The user-changeable states, from the window into the model and the shown copy.
    void ReadWindow() {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            Control& model = dialog->controls_[i];
            Control& seen = shown[i];
            HWND item = Item(model.id);
            if (item == nullptr) continue;
            switch (model.kind) {
            case ControlKind::Edit:
                model.text = seen.text = WindowText(item);
                break;
            case ControlKind::CheckBox:
                model.checked = seen.checked = IsDlgButtonChecked(window, model.id) == BST_CHECKED;
                break;
            case ControlKind::RadioGroup: {
                int chosen = -1;
                for (std::size_t k = 0; k < model.items.size(); ++k)
                    if (IsDlgButtonChecked(window, model.id + static_cast<int>(k)) == BST_CHECKED)
                        chosen = static_cast<int>(k);
                model.selection = seen.selection = chosen;
                break;
            }
            case ControlKind::DropDownList:
                model.selection = seen.selection = static_cast<int>(SendMessageA(item, CB_GETCURSEL, 0, 0));
                break;
            case ControlKind::ListBox:
                model.selection = seen.selection = static_cast<int>(SendMessageA(item, LB_GETCURSEL, 0, 0));
                break;
            case ControlKind::ListView:
                model.selection = seen.selection = static_cast<int>(
                    SendMessageA(item, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
                break;
            case ControlKind::UpDown:
                model.position = seen.position = static_cast<int>(SendMessageA(item, UDM_GETPOS32, 0, 0));
                break;
            case ControlKind::DatePicker: {
                SYSTEMTIME time{};
                if (SendMessageA(item, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
                    model.text = seen.text = PickerText(time);
                break;
            }
            default:
                break;
            }
        }
    }

    // Every difference between the model and the shown copy, written to the window.
    void WriteWindow() {
        syncing = true;
        for (std::size_t i = 0; i < shown.size(); ++i)
            Write(dialog->controls_[i], shown[i]);
        if (dialog->focusRequests_ != focusRequests) {
            focusRequests = dialog->focusRequests_;
            if (HWND item = Item(dialog->focus_)) {
                SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
                if (dialog->Has(dialog->focus_) && dialog->Get(dialog->focus_).kind == ControlKind::Edit)
                    SendMessageA(item, EM_SETSEL, 0, -1);
                // A text to read gets the caret at its start, nothing selected.
                if (dialog->Has(dialog->focus_) && dialog->Get(dialog->focus_).kind == ControlKind::TextView)
                    SendMessageA(item, EM_SETSEL, 0, 0);
            }
        }
        syncing = false;
    }

    void Write(const Control& model, Control& seen) {
        HWND item = Item(model.id);
        if (item == nullptr) {
            seen = model;
            return;
        }
        if (HasText(model.kind) && model.text != seen.text) SetWindowTextA(item, model.text.c_str());
        if (model.kind == ControlKind::TextView && model.text != seen.text)
            SetWindowTextA(item, WithCrLf(model.text).c_str());
        if (model.kind == ControlKind::TextView &&
            (model.text != seen.text || model.lineMarks != seen.lineMarks) && IsRichEdit(item))
            ColourLines(item, model.text, model.lineMarks);
        if (model.enabled != seen.enabled) {
            const std::size_t buttons = model.kind == ControlKind::RadioGroup ? model.items.size() : 1;
            for (std::size_t k = 0; k < buttons; ++k)
                if (HWND each = Item(model.id + static_cast<int>(k))) EnableWindow(each, model.enabled);
        }
        switch (model.kind) {
        case ControlKind::Edit:
            if (model.limit != seen.limit) SendMessageA(item, EM_LIMITTEXT, model.limit, 0);
            break;
        case ControlKind::DatePicker: {
            // A text that is no moment leaves the picker as it is.
            SYSTEMTIME time{};
            if (model.text != seen.text && PickerTime(model.text, time))
                SendMessageA(item, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
            break;
        }
        case ControlKind::CheckBox:
            if (model.checked != seen.checked)
                CheckDlgButton(window, model.id, model.checked ? BST_CHECKED : BST_UNCHECKED);
            break;
        case ControlKind::RadioGroup:
            if (model.items != seen.items)
                for (std::size_t k = 0; k < model.items.size(); ++k)
                    SetDlgItemTextA(window, model.id + static_cast<int>(k), model.items[k].c_str());
            if (model.selection != seen.selection)
                for (std::size_t k = 0; k < model.items.size(); ++k)
                    CheckDlgButton(window, model.id + static_cast<int>(k),
                                   static_cast<int>(k) == model.selection ? BST_CHECKED : BST_UNCHECKED);
            break;
        case ControlKind::DropDownList:
        case ControlKind::ListBox: {
            const bool combo = model.kind == ControlKind::DropDownList;
            bool refill = model.items != seen.items;
            if (refill) {
                SendMessageA(item, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
                // Inserted at their places: a sorting list box keeps the model's order.
                for (std::size_t k = 0; k < model.items.size(); ++k)
                    SendMessageA(item, combo ? CB_INSERTSTRING : LB_INSERTSTRING, k,
                                 reinterpret_cast<LPARAM>(model.items[k].c_str()));
            }
            if (refill || model.selection != seen.selection)
                SendMessageA(item, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(model.selection),
                             0);
            break;
        }
        case ControlKind::ListView: {
            if (model.listViewStyle != seen.listViewStyle)
                SendMessageA(item, LVM_SETEXTENDEDLISTVIEWSTYLE,
                             kLvGridLines | kLvFullRowSelect | kLvTrackSelect, model.listViewStyle);
            if (!SameColumns(model.columns, seen.columns)) {
                while (SendMessageA(item, LVM_DELETECOLUMN, 0, 0)) {
                }
                for (std::size_t k = 0; k < model.columns.size(); ++k) {
                    LVCOLUMNA column{};
                    column.mask = LVCF_TEXT | LVCF_WIDTH;
                    column.cx = model.columns[k].width;
                    column.pszText = const_cast<char*>(model.columns[k].title.c_str());
                    SendMessageA(item, LVM_INSERTCOLUMNA, k, reinterpret_cast<LPARAM>(&column));
                }
            }
            bool refill = model.rows.size() != seen.rows.size();
            if (!refill) {
                for (std::size_t r = 0; r < model.rows.size() && !refill; ++r) {
                    if (model.rows[r].size() != seen.rows[r].size())
                        refill = true;
                    else
                        for (std::size_t k = 0; k < model.rows[r].size(); ++k)
                            if (model.rows[r][k] != seen.rows[r][k])
                                SetListViewCell(item, static_cast<int>(r), static_cast<int>(k),
                                                model.rows[r][k]);
                }
            }
            if (refill) FillListView(item, model.rows);
            if (refill || model.selection != seen.selection) {
                SetListViewSelection(item, -1, false);
                if (model.selection >= 0) {
                    SetListViewSelection(item, model.selection, true);
                    SendMessageA(item, LVM_ENSUREVISIBLE, static_cast<WPARAM>(model.selection), FALSE);
                }
            }
            break;
        }
        case ControlKind::UpDown:
            if (model.low != seen.low || model.high != seen.high)
                SendMessageA(item, UDM_SETRANGE32, model.low, model.high);
            if (model.position != seen.position) SendMessageA(item, UDM_SETPOS32, 0, model.position);
            break;
        default:
            break;
        }
        seen = model;
    }

    INT_PTR Init(HWND hwnd) {
        window = hwnd;
        shown = dialog->controls_;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            Control& model = dialog->controls_[i];
            HWND item = Item(model.id);
            if (item == nullptr) continue;
            if (HasText(model.kind)) shown[i].text = WindowText(item);
            // The picker shows the moment as the model writes it, whatever the user's locale.
            if (model.kind == ControlKind::DatePicker)
                SendMessageA(item, DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>("yyyy'-'MM'-'dd HH':'mm"));
            if (model.kind == ControlKind::TextView) {
                shown[i].text.clear();
                SetWindowTextA(item, "");
                // No limit on the text the program puts in (a rich edit's 0 would mean 64 KiB).
                if (IsRichEdit(item))
                    SendMessageA(item, EM_EXLIMITTEXT, 0, 0x7ffffffe);
                else
                    SendMessageA(item, EM_SETLIMITTEXT, 0, 0);
                SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(FixedFont(hwnd)), FALSE);
            }
            if (model.resize != 0) {
                RECT at{};
                GetWindowRect(item, &at);
                MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&at), 2);
                placed.emplace_back(model.id, at);
            }
            if (model.kind == ControlKind::ListView) {
                RECT client{};
                GetClientRect(item, &client);
                model.clientWidth = shown[i].clientWidth = client.right - client.left;
            }
        }
        focusRequests = dialog->focusRequests_;
        RECT client{}, frame{};
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &frame);
        openedClient = {client.right, client.bottom};
        openedWindow = {frame.right - frame.left, frame.bottom - frame.top};
        if (page == nullptr) {
            SetWindowTextA(hwnd, dialog->caption_.c_str());
            CenterOverOwner(hwnd);
        } else {
            page->created_ = true;
            // The first page is created once the sheet has its size.
            if (page->sheet_->window_ == nullptr) CenterOverOwner(GetParent(hwnd));
            page->sheet_->window_ = GetParent(hwnd);
        }
        const bool defaultFocus = dialog->Initialize(hwnd);
        const unsigned before = focusRequests;
        WriteWindow();
        EndIfAsked();
        return defaultFocus && focusRequests == before ? TRUE : FALSE;
    }

    // A fixed-width font of the dialog's own height, made once.
    HFONT FixedFont(HWND hwnd) {
        if (fixedFont != nullptr) return fixedFont;
        LOGFONTA font{};
        if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)))
            GetObjectA(dialogFont, sizeof font, &font);
        if (font.lfHeight == 0) font.lfHeight = -13;
        font.lfWeight = FW_NORMAL;
        font.lfItalic = font.lfUnderline = font.lfStrikeOut = 0;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpynA(font.lfFaceName, "Courier New", LF_FACESIZE);
        fixedFont = CreateFontIndirectA(&font);
        return fixedFont != nullptr ? fixedFont : static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    }

    // The controls that follow the edges, moved for the client size the dialog now has.
    void Layout(int width, int height) {
        if (placed.empty() || openedClient.cx == 0) return;
        const int dx = width - openedClient.cx, dy = height - openedClient.cy;
        HDWP moves = BeginDeferWindowPos(static_cast<int>(placed.size()));
        for (const auto& [id, at] : placed) {
            HWND item = Item(id);
            if (item == nullptr || !dialog->Has(id)) continue;
            const unsigned how = dialog->Get(id).resize;
            RECT to = at;
            if (how & kFollowRight) to.left += dx, to.right += dx;
            if (how & kGrowWidth) to.right += dx;
            if (how & kFollowBottom) to.top += dy, to.bottom += dy;
            if (how & kGrowHeight) to.bottom += dy;
            if (moves != nullptr)
                moves = DeferWindowPos(moves, item, nullptr, to.left, to.top, to.right - to.left,
                                       to.bottom - to.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (moves != nullptr) EndDeferWindowPos(moves);
        InvalidateRect(window, nullptr, TRUE);
    }

    void EndIfAsked() {
        if (page == nullptr && dialog->endRequested_) ::EndDialog(window, dialog->result_);
    }

    void Dispatch(int id, Notify what) {
        ReadWindow();
        dialog->OnCommand(id, what);
        WriteWindow();
        EndIfAsked();
    }

    // The control a command or notification comes from: its id, or a radio group's.
    const Control* Find(int id) const {
        for (const Control& c : dialog->controls_) {
            if (c.id == id) return &c;
            if (c.kind == ControlKind::RadioGroup && id > c.id &&
                id < c.id + static_cast<int>(c.items.size()))
                return &c;
        }
        return nullptr;
    }

    void Command(int id, int code) {
        const Control* c = Find(id);
        if (c == nullptr) {
            if (code == BN_CLICKED && (id == kIdOk || id == kIdCancel))
                Dispatch(id, Notify::Clicked); // Enter, Esc
            return;
        }
        switch (c->kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioGroup:
            if (code == BN_CLICKED) Dispatch(id, Notify::Clicked);
            break;
        case ControlKind::Edit:
            if (code == EN_CHANGE)
                Dispatch(id, Notify::TextChanged);
            else if (code == EN_KILLFOCUS && IsWindowVisible(window))
                Dispatch(id, Notify::FocusLost);
            break;
        case ControlKind::DropDownList:
            if (code == CBN_SELCHANGE) Dispatch(id, Notify::SelectionChanged);
            break;
        case ControlKind::ListBox:
            if (code == LBN_SELCHANGE)
                Dispatch(id, Notify::SelectionChanged);
            else if (code == LBN_DBLCLK)
                Dispatch(id, Notify::DoubleClicked);
            break;
        default:
            break;
        }
    }

    // A property-sheet notification for this page: the answer for DWLP_MSGRESULT.
    LONG_PTR SheetNotify(UINT code) {
        ReadWindow();
        LONG_PTR answer = 0;
        switch (code) {
        case PSN_SETACTIVE:
            page->OnSetActive();
            break;
        case PSN_KILLACTIVE:
            answer = page->OnKillActive() ? FALSE : TRUE;
            break;
        case PSN_APPLY:
            if (page->OnApply())
                page->modified_ = false;
            else
                answer = PSNRET_INVALID_NOCHANGEPAGE;
            break;
        case PSN_RESET:
            page->OnReset();
            if (sheetCancelled != nullptr) *sheetCancelled = true;
            break;
        default:
            break;
        }
        WriteWindow();
        return answer;
    }

    INT_PTR OnNotify(const NMHDR& header, HWND hwnd) {
        if (page != nullptr && header.hwndFrom == GetParent(hwnd) &&
            (header.code == PSN_SETACTIVE || header.code == PSN_KILLACTIVE || header.code == PSN_APPLY ||
             header.code == PSN_RESET)) {
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, SheetNotify(header.code));
            return TRUE;
        }
        const Control* c = Find(static_cast<int>(header.idFrom));
        if (c != nullptr && c->kind == ControlKind::DatePicker && header.code == DTN_DATETIMECHANGE) {
            Dispatch(c->id, Notify::TextChanged);
            return FALSE;
        }
        if (c == nullptr || c->kind != ControlKind::ListView) return FALSE;
        if (header.code == NM_DBLCLK) {
            Dispatch(c->id, Notify::DoubleClicked);
        } else if (header.code == LVN_ITEMCHANGED) {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
            if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
                !(change.uOldState & LVIS_SELECTED))
                Dispatch(c->id, Notify::SelectionChanged);
        }
        return FALSE;
    }

    INT_PTR Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_COMMAND:
            if (syncing) return FALSE;
            Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            if (syncing || lParam == 0) return FALSE;
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam), hwnd);
        case WM_SIZE:
            if (page == nullptr && wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam), HIWORD(lParam));
            return FALSE;
        case WM_GETMINMAXINFO:
            if (page == nullptr && openedWindow.cx != 0 && lParam != 0) {
                auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
                limits->ptMinTrackSize.x = openedWindow.cx;
                limits->ptMinTrackSize.y = openedWindow.cy;
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }

    static INT_PTR Attach(HWND hwnd, DialogBackend* self) {
        if (self == nullptr) return TRUE;
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        return self->Init(hwnd);
    }

    // A modal dialog: the initialisation's parameter is the backend.
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) return Attach(hwnd, reinterpret_cast<DialogBackend*>(lParam));
        auto* self = reinterpret_cast<DialogBackend*>(GetWindowLongPtrA(hwnd, DWLP_USER));
        return self == nullptr ? FALSE : self->Handle(hwnd, message, wParam, lParam);
    }

    // A property page: the initialisation's parameter is its PROPSHEETPAGE, which holds the backend.
    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
            return Attach(hwnd, sheetPage == nullptr ? nullptr
                                                     : reinterpret_cast<DialogBackend*>(sheetPage->lParam));
        }
        auto* self = reinterpret_cast<DialogBackend*>(GetWindowLongPtrA(hwnd, DWLP_USER));
        return self == nullptr ? FALSE : self->Handle(hwnd, message, wParam, lParam);
    }
};

int Dialog::DoModal(void* owner) {
    if (open_) return -1;
    // The class of the rich-edit text views, registered once for the process's templates.
    static const HMODULE richEdit = LoadLibraryA("riched20.dll");
    (void)richEdit;
    InitControls();
    DialogBackend backend;
    backend.dialog = this;
    const INT_PTR code =
        DialogBoxParamA(ThisModule(), MAKEINTRESOURCEA(templateId_), static_cast<HWND>(owner),
                        &DialogBackend::DialogProc, reinterpret_cast<LPARAM>(&backend));
    const bool shown = backend.window != nullptr;
    Finish();
    result_ = shown && code != -1 ? static_cast<int>(code) : -1;
    return result_;
}

int PropertySheet::DoModal() {
    if (open_ || pages_.empty()) return -1;
    InitControls();
    bool cancelled = false;
    std::vector<DialogBackend> backends(pages_.size());
    std::vector<PROPSHEETPAGEA> sheets(pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        PropertyPage* page = pages_[i];
        page->sheet_ = this;
        page->created_ = false;
        page->modified_ = false;
        backends[i].dialog = page;
        backends[i].page = page;
        backends[i].sheetCancelled = &cancelled;
        PROPSHEETPAGEA& sheetPage = sheets[i];
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.dwFlags = PSP_DEFAULT;
        sheetPage.hInstance = ThisModule();
        sheetPage.pszTemplate = MAKEINTRESOURCEA(page->TemplateId());
        sheetPage.pfnDlgProc = &DialogBackend::PageProc;
        sheetPage.lParam = reinterpret_cast<LPARAM>(&backends[i]);
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hwndParent = owner_ != nullptr ? static_cast<HWND>(owner_) : GetActiveWindow();
    header.hInstance = ThisModule();
    header.pszCaption = caption_.c_str();
    header.nPages = static_cast<UINT>(sheets.size());
    header.ppsp = sheets.data();
    open_ = true;
    result_ = 0;
    const INT_PTR code = PropertySheetA(&header);
    open_ = false;
    window_ = nullptr;
    for (PropertyPage* page : pages_)
        if (page->created_) page->Finish();
    result_ = code < 0 ? -1 : cancelled ? kIdCancel : kIdOk;
    return result_;
}

void PropertySheet::PageChanged(PropertyPage& page) {
    if (window_ == nullptr || page.Window() == nullptr) return;
    SendMessageA(static_cast<HWND>(window_), page.IsModified() ? PSM_CHANGED : PSM_UNCHANGED,
                 reinterpret_cast<WPARAM>(page.Window()), 0);
}

namespace {

// COM for the calling thread while the folder browser runs (its shell objects need it), in an
// apartment of one thread as the shell expects. A thread that already has COM keeps it as it was: the
// call answers S_FALSE and is balanced all the same, or fails (another apartment) and is not.
class ComForThisThread {
  public:
    ComForThisThread() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThisThread() {
        if (initialised_) CoUninitialize();
    }
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;

  private:
    bool initialised_;
};

} // namespace

std::string BrowseForFolder(void* owner, const std::string& title) {
    const ComForThisThread com;
    char displayName[MAX_PATH] = "";
    BROWSEINFOA info{};
    info.hwndOwner = static_cast<HWND>(owner);
    info.pidlRoot = nullptr; // the desktop
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = 0;
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (chosen == nullptr) return std::string();
    char path[MAX_PATH] = "";
    std::string result;
    if (SHGetPathFromIDListA(chosen, path)) result = path;
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != nullptr) {
        allocator->Free(chosen);
        allocator->Release();
    }
    return result;
}

} // namespace platform::ui
