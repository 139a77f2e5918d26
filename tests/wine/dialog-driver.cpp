// dialog-driver: a test-only Windows program that finds the windows another program shows under Wine,
// tells what they hold and where their parts are on the screen. tests/wine/run-wine-dialogs.sh clicks and
// types with xdotool at the points this program gives, and reads the dialogs back with it.
//
//   dialog-driver windows                        every visible top-level window
//   dialog-driver wait <window> <seconds>        waits until the window is shown: "found <hwnd> l t r b"
//   dialog-driver gone <window> <seconds>        waits until no such window is shown
//   dialog-driver dump <window>                  the window and every control in it, with their contents,
//                                                then "focus <id>" of the control with the keyboard focus
//   dialog-driver locate <window> <id> [item]    the screen point of a control's centre, or of one of its
//                                                items, as "point x y": a list box line, list view row or
//                                                tab by index or, with a leading '=', by its text; a
//                                                tree view item by its path "=Desktop/My Computer/..."
//                                                (each level on the way is expanded and the item
//                                                scrolled into view)
//   dialog-driver press <window> <id>            posts BM_CLICK to a button
//   dialog-driver size <window> <width> <height> gives the window that outer size, as a drag of its
//                                                sizing border would
//
// <window> is one of
//   title=<caption>   a visible top-level window with exactly this caption
//   control=<id>      a visible top-level window that holds a control with this id
//   text=<text>       a visible top-level window that holds a control whose text is exactly this
//   starts=<text>     a visible top-level window that holds a control whose text begins with this
//   class=<name>      a visible top-level window of this window class (a drop-down list: ComboLBox)
//   handle=<hex>      the window with this handle, as "wait" printed it, while it is shown
//
// List views, tab controls and tree views of another process take pointers that the system does not
// carry across processes: they are read through a buffer allocated in that process. Exit code 0 when
// the command did what it says, 1 when it did not (its message on standard output), 2 for a bad
// command line.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct WindowQuery {
    enum Kind { Title, Control, Text, Starts, Class, Handle } kind = Title;
    std::string value;
    int id = 0;
    HWND handle = nullptr;
};

bool ParseQuery(const std::string& text, WindowQuery& query) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = text.substr(0, equals);
    query.value = text.substr(equals + 1);
    if (key == "title")
        query.kind = WindowQuery::Title;
    else if (key == "text")
        query.kind = WindowQuery::Text;
    else if (key == "control") {
        query.kind = WindowQuery::Control;
        query.id = std::atoi(query.value.c_str());
    } else if (key == "starts") {
        query.kind = WindowQuery::Starts;
    } else if (key == "class") {
        query.kind = WindowQuery::Class;
    } else if (key == "handle") {
        query.kind = WindowQuery::Handle;
        query.handle = reinterpret_cast<HWND>(
            static_cast<std::uintptr_t>(std::strtoull(query.value.c_str(), nullptr, 16)));
    } else
        return false;
    return true;
}

std::string TextOf(HWND window) {
    char text[1024] = "";
    // WM_GETTEXT is carried across processes by the system; GetWindowText would not ask the control.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    text[sizeof text - 1] = '\0';
    return text;
}

std::string ClassOf(HWND window) {
    char name[128] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectShown(HWND window, LPARAM data) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(window, &Collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> found;
    EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A control of `window` with this id; a visible one when there are several (the pages of a sheet).
HWND ControlOf(HWND window, int id) {
    HWND hidden = nullptr;
    for (HWND child : Descendants(window)) {
        if (GetDlgCtrlID(child) != id) continue;
        if (IsWindowVisible(child)) return child;
        if (hidden == nullptr) hidden = child;
    }
    return hidden;
}

bool Matches(HWND window, const WindowQuery& query) {
    switch (query.kind) {
    case WindowQuery::Title:
        return TextOf(window) == query.value;
    case WindowQuery::Control:
        return ControlOf(window, query.id) != nullptr;
    case WindowQuery::Text:
        for (HWND child : Descendants(window))
            if (TextOf(child) == query.value) return true;
        return false;
    case WindowQuery::Starts:
        for (HWND child : Descendants(window))
            if (TextOf(child).compare(0, query.value.size(), query.value) == 0) return true;
        return false;
    case WindowQuery::Class:
        return ClassOf(window) == query.value;
    case WindowQuery::Handle:
        return window == query.handle;
    }
    return false;
}

// The topmost shown window that matches, or null.
HWND Find(const WindowQuery& query) {
    for (HWND window : TopLevelWindows())
        if (Matches(window, query)) return window;
    return nullptr;
}

// A buffer in the process that owns a window.
class Remote {
  public:
    Remote(HWND window, std::size_t size) : size_(size) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
        if (process_ != nullptr)
            address_ =
                static_cast<char*>(VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    }
    ~Remote() {
        if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    bool Ok() const { return address_ != nullptr; }
    char* At(std::size_t offset) const { return address_ + offset; }
    LPARAM Param(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(At(offset)); }
    bool Write(std::size_t offset, const void* data, std::size_t size) const {
        SIZE_T done = 0;
        return offset + size <= size_ && WriteProcessMemory(process_, At(offset), data, size, &done) &&
               done == size;
    }
    bool Read(std::size_t offset, void* data, std::size_t size) const {
        SIZE_T done = 0;
        return offset + size <= size_ && ReadProcessMemory(process_, At(offset), data, size, &done) &&
               done == size;
    }
    std::string ReadText(std::size_t offset, std::size_t most) const {
        std::vector<char> text(most + 1, '\0');
        if (!Read(offset, text.data(), most)) return std::string();
        return text.data();
    }

  private:
    HANDLE process_ = nullptr;
    char* address_ = nullptr;
    std::size_t size_;
};

constexpr std::size_t kTextRoom = 512;

// Wine carries LB_GETTEXT and CB_GETLBTEXT across processes as wide text, whatever the sender asked.
std::string Narrow(const std::vector<WCHAR>& wide) {
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return std::string();
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, &text[0], length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length) - 1);
    return text;
}

std::string ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > 1000) return std::string();
    std::vector<WCHAR> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.back() = L'\0';
    return Narrow(text);
}

std::string ListBoxItem(HWND list, int index) {
    return ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, index);
}

std::string ComboItem(HWND combo, int index) {
    return ItemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

std::string ListViewCell(HWND list, int row, int column) {
    Remote remote(list, sizeof(LVITEMA) + kTextRoom);
    if (!remote.Ok()) return std::string();
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = remote.At(sizeof item);
    item.cchTextMax = static_cast<int>(kTextRoom);
    if (!remote.Write(0, &item, sizeof item)) return std::string();
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), remote.Param());
    return remote.ReadText(sizeof item, kTextRoom - 1);
}

bool ListViewColumn(HWND list, int column, std::string& title, int& width) {
    Remote remote(list, sizeof(LVCOLUMNA) + kTextRoom);
    if (!remote.Ok()) return false;
    LVCOLUMNA header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH;
    header.pszText = remote.At(sizeof header);
    header.cchTextMax = static_cast<int>(kTextRoom);
    if (!remote.Write(0, &header, sizeof header)) return false;
    if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column), remote.Param())) return false;
    if (!remote.Read(0, &header, sizeof header)) return false;
    width = header.cx;
    title = remote.ReadText(sizeof header, kTextRoom - 1);
    return true;
}

std::string TabItem(HWND tabs, int index) {
    Remote remote(tabs, sizeof(TCITEMA) + kTextRoom);
    if (!remote.Ok()) return std::string();
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = remote.At(sizeof item);
    item.cchTextMax = static_cast<int>(kTextRoom);
    if (!remote.Write(0, &item, sizeof item)) return std::string();
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), remote.Param());
    return remote.ReadText(sizeof item, kTextRoom - 1);
}

std::string TreeItemText(HWND tree, HTREEITEM handle) {
    Remote remote(tree, sizeof(TVITEMA) + kTextRoom);
    if (!remote.Ok() || handle == nullptr) return std::string();
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = handle;
    item.pszText = remote.At(sizeof item);
    item.cchTextMax = static_cast<int>(kTextRoom);
    if (!remote.Write(0, &item, sizeof item)) return std::string();
    SendMessageA(tree, TVM_GETITEMA, 0, remote.Param());
    return remote.ReadText(sizeof item, kTextRoom - 1);
}

// Without the spaces at either end (the folder browser names a drive without a label " (C:)").
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The item of a tree view at a path of item texts joined by '/', each level expanded on the way (as a
// click on its button would), or null.
HTREEITEM TreeItemAt(HWND tree, const std::string& path) {
    HTREEITEM parent = nullptr;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string seen;
        while (item != nullptr && Trimmed(TreeItemText(tree, item)) != name) {
            seen += " " + Quoted(TreeItemText(tree, item));
            item = reinterpret_cast<HTREEITEM>(
                SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        }
        if (item == nullptr) std::printf("no %s among:%s\n", Quoted(name).c_str(), seen.c_str());
        if (item == nullptr || slash == std::string::npos) break;
        parent = item;
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        item = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
        start = slash + 1;
    }
    if (item != nullptr) SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return item;
}

// A rectangle of a control's client area, from a message that fills a RECT in the control's process.
// `first` goes into the RECT's first bytes (a list view's part code, a tree item's handle).
template <typename First>
bool RemoteRect(HWND control, UINT message, WPARAM wParam, First first, RECT& rect) {
    static_assert(sizeof(First) <= sizeof(RECT), "the input must fit in the RECT");
    Remote remote(control, sizeof(RECT));
    if (!remote.Ok()) return false;
    RECT in{};
    std::memcpy(&in, &first, sizeof first);
    if (!remote.Write(0, &in, sizeof in)) return false;
    if (!SendMessageA(control, message, wParam, remote.Param())) return false;
    return remote.Read(0, &rect, sizeof rect);
}

void PrintRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    std::printf(" at %ld,%ld %ldx%ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void DumpControl(HWND control) {
    const std::string kind = ClassOf(control);
    std::printf("control %d %s %s", GetDlgCtrlID(control), kind.c_str(), Quoted(TextOf(control)).c_str());
    PrintRect(control);
    if (!IsWindowVisible(control)) std::printf(" hidden");
    if (!IsWindowEnabled(control)) std::printf(" disabled");
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    if (kind == "Button") {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) std::printf(" default");
        if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON || type == BS_CHECKBOX ||
            type == BS_AUTOCHECKBOX)
            std::printf(SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : " unchecked");
    }
    std::printf("\n");
    // A rich edit (the coloured text of the Differences window) reads as a multi-line edit box.
    if ((kind == "Edit" || kind.rfind("RichEdit", 0) == 0) && (style & ES_MULTILINE)) {
        // The whole text, a line each, as the user reads it (a rich edit may end its lines with CR).
        std::vector<char> text(256 * 1024, '\0');
        SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, 2000, nullptr);
        text.back() = '\0';
        const std::string all = text.data();
        std::size_t from = 0;
        while (from < all.size()) {
            std::size_t end = all.find_first_of("\r\n", from);
            if (end == std::string::npos) end = all.size();
            std::printf("  | %s\n", all.substr(from, end - from).c_str());
            from = end + (all.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    } else if (kind == "ListBox") {
        const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
        std::printf("  selected %d\n", static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0)));
        for (int i = 0; i < count; ++i)
            std::printf("  item %d: %s\n", i, Quoted(ListBoxItem(control, i)).c_str());
    } else if (kind == "ComboBox") {
        const int count = static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
        std::printf("  selected %d\n", static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0)));
        for (int i = 0; i < count; ++i)
            std::printf("  item %d: %s\n", i, Quoted(ComboItem(control, i)).c_str());
    } else if (kind == "SysListView32") {
        int columns = 0;
        std::string title;
        int width = 0;
        std::printf("  columns:");
        while (columns < 32 && ListViewColumn(control, columns, title, width)) {
            std::printf("%s %s %d", columns ? " |" : "", Quoted(title).c_str(), width);
            ++columns;
        }
        std::printf("\n");
        const int rows = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
        std::printf(
            "  selected %d\n",
            static_cast<int>(SendMessageA(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
        for (int r = 0; r < rows; ++r) {
            std::printf("  row %d:", r);
            for (int c = 0; c < columns; ++c)
                std::printf("%s %s", c ? " |" : "", Quoted(ListViewCell(control, r, c)).c_str());
            std::printf("\n");
        }
    } else if (kind == "SysTabControl32") {
        const int count = static_cast<int>(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0));
        std::printf("  selected %d\n", static_cast<int>(SendMessageA(control, TCM_GETCURSEL, 0, 0)));
        for (int i = 0; i < count; ++i)
            std::printf("  tab %d: %s\n", i, Quoted(TabItem(control, i)).c_str());
    } else if (kind == "SysTreeView32") {
        const auto caret = reinterpret_cast<HTREEITEM>(SendMessageA(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
        std::printf("  selected %s\n", Quoted(TreeItemText(control, caret)).c_str());
    } else if (kind == "msctls_updown32") {
        const LRESULT range = SendMessageA(control, UDM_GETRANGE, 0, 0);
        std::printf("  range %d..%d position %d\n", static_cast<int>(static_cast<short>(HIWORD(range))),
                    static_cast<int>(static_cast<short>(LOWORD(range))),
                    static_cast<int>(SendMessageA(control, UDM_GETPOS32, 0, 0)));
    }
}

void Dump(HWND window) {
    std::printf("window %s %s", ClassOf(window).c_str(), Quoted(TextOf(window)).c_str());
    PrintRect(window);
    if (!IsWindowEnabled(window)) std::printf(" disabled");
    std::printf("\n");
    for (HWND child : Descendants(window))
        DumpControl(child);
    // The control that has the keyboard focus, when it is one of the window's (Tab moves it).
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus != nullptr &&
        IsChild(window, thread.hwndFocus))
        std::printf("focus %d\n", GetDlgCtrlID(thread.hwndFocus));
}

// The screen point of an item's rectangle in a control's client area.
bool ItemPoint(HWND control, const std::string& item, POINT& point) {
    const std::string kind = ClassOf(control);
    int index = -1;
    if (!item.empty() && item[0] == '=' && kind != "SysTreeView32") {
        const std::string text = item.substr(1);
        if (kind == "ListBox") {
            const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count && index < 0; ++i)
                if (ListBoxItem(control, i) == text) index = i;
        } else if (kind == "SysListView32") {
            const int count = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count && index < 0; ++i)
                if (ListViewCell(control, i, 0) == text) index = i;
        } else if (kind == "SysTabControl32") {
            const int count = static_cast<int>(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count && index < 0; ++i)
                if (TabItem(control, i) == text) index = i;
        }
        if (index < 0) {
            std::printf("no item %s in control %d\n", Quoted(text).c_str(), GetDlgCtrlID(control));
            return false;
        }
    } else {
        index = std::atoi(item.c_str());
    }
    RECT rect{};
    bool ok = false;
    if (kind == "SysTreeView32") {
        HTREEITEM found = TreeItemAt(control, item.substr(item.empty() ? 0 : 1));
        if (found == nullptr) {
            std::printf("no item %s in the tree %d\n", Quoted(item).c_str(), GetDlgCtrlID(control));
            return false;
        }
        // The item's text only (wParam TRUE): a click there selects it.
        ok = RemoteRect(control, TVM_GETITEMRECT, TRUE, found, rect);
    } else if (kind == "ListBox") {
        // From the line height and the first line shown: no pointer crosses the processes.
        const int height = static_cast<int>(SendMessageA(control, LB_GETITEMHEIGHT, 0, 0));
        if (index < static_cast<int>(SendMessageA(control, LB_GETTOPINDEX, 0, 0)))
            SendMessageA(control, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        const int top = static_cast<int>(SendMessageA(control, LB_GETTOPINDEX, 0, 0));
        RECT client{};
        GetClientRect(control, &client);
        const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
        ok = height > 0 && index >= top && index < count;
        rect = {client.left, (index - top) * height, client.right, (index - top + 1) * height};
        ok = ok && rect.bottom <= client.bottom;
    } else if (kind == "SysListView32") {
        // Scrolled into view first, as a user would.
        SendMessageA(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        ok = RemoteRect(control, LVM_GETITEMRECT, static_cast<WPARAM>(index), static_cast<LONG>(LVIR_LABEL),
                        rect);
    } else if (kind == "SysTabControl32") {
        ok = RemoteRect(control, TCM_GETITEMRECT, static_cast<WPARAM>(index), 0L, rect);
    }
    if (!ok) {
        std::printf("item %d of control %d (%s) has no place on the screen\n", index, GetDlgCtrlID(control),
                    kind.c_str());
        return false;
    }
    point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    RECT client{};
    GetClientRect(control, &client);
    if (!PtInRect(&client, point)) {
        std::printf("item %d of control %d lies outside the control's visible area\n", index,
                    GetDlgCtrlID(control));
        return false;
    }
    ClientToScreen(control, &point);
    return true;
}

int Usage() {
    std::printf("usage: dialog-driver windows | wait|gone <window> <seconds> | dump <window> |\n"
                "       locate <window> <id> [item] | press <window> <id> | size <window> <w> <h>\n"
                "  <window>: title=<caption> | control=<id> | text=<text> | starts=<text> |\n"
                "            class=<name> | handle=<hex>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "windows") {
        for (HWND window : TopLevelWindows()) {
            std::printf("window %s %s", ClassOf(window).c_str(), Quoted(TextOf(window)).c_str());
            PrintRect(window);
            std::printf("\n");
        }
        return 0;
    }
    if (argc < 3) return Usage();
    WindowQuery query;
    if (!ParseQuery(argv[2], query)) return Usage();

    if (command == "wait" || command == "gone") {
        if (argc < 4) return Usage();
        const DWORD limit = static_cast<DWORD>(std::atof(argv[3]) * 1000);
        const DWORD start = GetTickCount();
        for (;;) {
            HWND window = Find(query);
            if (command == "wait" && window != nullptr) {
                RECT r{};
                GetWindowRect(window, &r);
                std::printf("found %p %ld %ld %ld %ld\n", static_cast<void*>(window), r.left, r.top, r.right,
                            r.bottom);
                return 0;
            }
            if (command == "gone" && window == nullptr) {
                std::printf("gone\n");
                return 0;
            }
            if (GetTickCount() - start > limit) {
                std::printf("%s after %s s: %s\n", command == "wait" ? "not shown" : "still shown", argv[3],
                            argv[2]);
                return 1;
            }
            Sleep(100);
        }
    }

    HWND window = Find(query);
    if (window == nullptr) {
        std::printf("no window %s\n", argv[2]);
        return 1;
    }
    if (command == "dump") {
        Dump(window);
        return 0;
    }
    if (command == "size") {
        if (argc < 5) return Usage();
        SetWindowPos(window, nullptr, 0, 0, std::atoi(argv[3]), std::atoi(argv[4]),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PrintRect(window);
        std::printf("\n");
        return 0;
    }
    if (argc < 4) return Usage();
    const int id = std::atoi(argv[3]);
    HWND control = ControlOf(window, id);
    if (control == nullptr) {
        std::printf("no control %d in %s\n", id, argv[2]);
        return 1;
    }
    if (command == "press") {
        PostMessageA(control, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == "locate") {
        POINT point{};
        if (argc >= 5) {
            if (!ItemPoint(control, argv[4], point)) return 1;
        } else {
            RECT r{};
            GetWindowRect(control, &r);
            point = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
        std::printf("point %ld %ld\n", point.x, point.y);
        return 0;
    }
    return Usage();
}
