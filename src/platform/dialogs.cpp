// The control model of dialogs and property pages, data exchange with its validations, the user's
// actions and the property sheet's rules. The backends (posix/, win32/) show what is built here.
#include "platform/dialogs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <stdexcept>

namespace platform::ui {

namespace {

// Caption of the validation messages: the provider's name.
const char* const kMessageCaption = "Corvane";

// Letter case ignored, byte-wise otherwise.
int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// The first item that begins with `prefix`, letter case ignored; -1 for none or an empty prefix.
int FindPrefix(const std::vector<std::string>& items, const std::string& prefix) {
    if (prefix.empty()) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (StartsWithNoCase(items[i], prefix)) return static_cast<int>(i);
    return -1;
}

// An integer as the platform's data exchange reads one: blanks, an optional sign, at least one
// digit, blanks, nothing else, and within the range of int.
bool ParseInteger(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    long long number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        number = number * 10 + (text[i] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
        ++i;
    }
    if (i == digits) return false;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i != text.size()) return false;
    if (negative) number = -number;
    if (number > INT_MAX || number < INT_MIN) return false;
    value = static_cast<int>(number);
    return true;
}

std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Static:
        return "static";
    case ControlKind::GroupBox:
        return "group";
    case ControlKind::Button:
        return "button";
    case ControlKind::Edit:
        return "edit";
    case ControlKind::CheckBox:
        return "check";
    case ControlKind::RadioGroup:
        return "radio";
    case ControlKind::DropDownList:
        return "dropdown";
    case ControlKind::ListBox:
        return "listbox";
    case ControlKind::ListView:
        return "listview";
    case ControlKind::UpDown:
        return "updown";
    case ControlKind::TextView:
        return "textview";
    case ControlKind::DatePicker:
        return "datepicker";
    }
    return "control";
}

bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// A text view's lines: '\n' ends a line, a last line without one counts, an empty text has none.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::size_t ItemCount(const Control& c) {
    return c.kind == ControlKind::ListView ? c.rows.size() : c.items.size();
}

void DescribeControl(std::string& out, const Control& c, int focus, const std::string& indent) {
    out += indent + KindName(c.kind) + ' ' + std::to_string(c.id);
    switch (c.kind) {
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::Button:
        out += ' ' + Quote(c.text);
        break;
    case ControlKind::Edit:
        out += ' ' + Quote(c.text);
        if (c.limit > 0) out += " limit " + std::to_string(c.limit);
        break;
    case ControlKind::DatePicker:
        out += ' ' + Quote(c.text);
        break;
    case ControlKind::CheckBox:
        out += ' ' + Quote(c.text) + (c.checked ? " checked" : " unchecked");
        break;
    case ControlKind::TextView:
        out += " lines " + std::to_string(TextLines(c.text).size());
        break;
    case ControlKind::UpDown:
        out += " buddy " + std::to_string(c.buddy) + " range " + std::to_string(c.low) + ".." +
               std::to_string(c.high);
        break;
    case ControlKind::RadioGroup:
    case ControlKind::DropDownList:
    case ControlKind::ListBox:
        out += " selected " + std::to_string(c.selection);
        if (c.sorted) out += " sorted";
        break;
    case ControlKind::ListView:
        out += " selected " + std::to_string(c.selection);
        if (c.listViewStyle != 0) {
            out += " style";
            if (c.listViewStyle & kLvGridLines) out += " gridlines";
            if (c.listViewStyle & kLvFullRowSelect) out += " fullrow";
            if (c.listViewStyle & kLvTrackSelect) out += " hover";
        }
        out += " columns";
        for (std::size_t i = 0; i < c.columns.size(); ++i)
            out += (i ? " | " : " ") + Quote(c.columns[i].title) + ' ' + std::to_string(c.columns[i].width);
        break;
    }
    if (!c.enabled) out += " disabled";
    if (focus != 0 && focus == c.id) out += " focus";
    out += '\n';
    if (c.kind == ControlKind::ListView) {
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            out += indent + "  row " + std::to_string(r) + ':';
            for (std::size_t k = 0; k < c.rows[r].size(); ++k)
                out += (k ? " | " : " ") + Quote(c.rows[r][k]);
            out += '\n';
        }
    } else if (c.kind == ControlKind::TextView) {
        for (const std::string& line : TextLines(c.text))
            out += indent + "  | " + line + '\n';
    } else if (c.kind == ControlKind::RadioGroup || c.kind == ControlKind::DropDownList ||
               c.kind == ControlKind::ListBox) {
        for (std::size_t i = 0; i < c.items.size(); ++i)
            out += indent + "  item " + std::to_string(i) + ": " + Quote(c.items[i]) + '\n';
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Data exchange

void DataExchange::Text(int id, std::string& value) {
    if (!Active()) return;
    Control& c = dialog_.ControlAt(id);
    if (saving_)
        value = c.text;
    else
        c.text = value;
}

void DataExchange::Text(int id, int& value) {
    if (!Active()) return;
    Control& c = dialog_.ControlAt(id);
    if (!saving_) {
        c.text = std::to_string(value);
        return;
    }
    int parsed = 0;
    if (!ParseInteger(c.text, parsed)) {
        Fail(id, "Please enter an integer.");
        return;
    }
    value = parsed;
}

void DataExchange::MaxChars(int id, const std::string& value, std::size_t most) {
    if (!Active()) return;
    if (!saving_) {
        dialog_.ControlAt(id).limit = most;
        return;
    }
    if (value.size() > most) Fail(id, "Please enter no more than " + std::to_string(most) + " characters.");
}

void DataExchange::MinMax(int id, int value, int low, int high) {
    if (!Active() || !saving_) return;
    if (value < low || value > high)
        Fail(id,
             "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".");
}

void DataExchange::Check(int id, int& value) {
    if (!Active()) return;
    Control& c = dialog_.ControlAt(id);
    if (saving_)
        value = c.checked ? 1 : 0;
    else
        c.checked = value != 0;
}

void DataExchange::Radio(int groupId, int& index) {
    if (!Active()) return;
    Control& c = dialog_.ControlAt(groupId);
    if (saving_)
        index = c.selection;
    else
        c.selection = InRange(index, c.items.size()) ? index : -1;
}

void DataExchange::ComboText(int id, std::string& value) {
    if (!Active()) return;
    Control& c = dialog_.ControlAt(id);
    if (saving_) {
        value = InRange(c.selection, c.items.size()) ? c.items[static_cast<std::size_t>(c.selection)]
                                                     : std::string();
        return;
    }
    const int found = FindPrefix(c.items, value);
    if (found >= 0) c.selection = found;
}

void DataExchange::ListBoxText(int id, std::string& value) {
    ComboText(id, value);
}

void DataExchange::Fail(int id, const std::string& message) {
    if (!Active()) return;
    MessageBox(dialog_.Window(), message, kMessageCaption, kMbOk | kMbIconWarning);
    dialog_.SetFocus(id);
    failed_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Dialog

Modal::~Modal() = default;

Dialog::Dialog(int templateId, std::string caption) : templateId_(templateId), caption_(std::move(caption)) {}

Dialog::~Dialog() = default;

Control& Dialog::Add(int id, ControlKind kind, std::string text) {
    Control c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    controls_.push_back(std::move(c));
    return controls_.back();
}

bool Dialog::Has(int id) const {
    return std::any_of(controls_.begin(), controls_.end(), [id](const Control& c) { return c.id == id; });
}

const Control& Dialog::Get(int id) const {
    for (const Control& c : controls_)
        if (c.id == id) return c;
    throw std::out_of_range("dialog " + std::to_string(templateId_) + " has no control " +
                            std::to_string(id));
}

Control& Dialog::ControlAt(int id) {
    return const_cast<Control&>(static_cast<const Dialog*>(this)->Get(id));
}

std::string Dialog::Describe() const {
    std::string out = "dialog " + std::to_string(templateId_) + ' ' + Quote(caption_) + '\n';
    for (const Control& c : controls_)
        DescribeControl(out, c, focus_, "  ");
    return out;
}

bool Dialog::UpdateData(bool save) {
    DataExchange dx(*this, save);
    DoDataExchange(dx);
    return !dx.Failed();
}

void Dialog::EndDialog(int result) {
    endRequested_ = true;
    result_ = result;
}

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnInitDialog() {
    return true;
}

void Dialog::OnCommand(int id, Notify what) {
    if (what != Notify::Clicked) return;
    if (id == kIdOk)
        OnOK();
    else if (id == kIdCancel)
        OnCancel();
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() {
    EndDialog(kIdCancel);
}

bool Dialog::Initialize(void* window) {
    window_ = window;
    open_ = true;
    endRequested_ = false;
    result_ = 0;
    focus_ = 0;
    UpdateData(false);
    return OnInitDialog();
}

void Dialog::Dispatch(int id, ::platform::ui::Notify what) {
    OnCommand(id, what);
    if (endRequested_) Finish();
}

void Dialog::Finish() {
    open_ = false;
    window_ = nullptr;
}

void Dialog::SetText(int id, const std::string& text) {
    ControlAt(id).text = text;
}
void Dialog::SetLineMarks(int id, std::vector<LineMark> marks) {
    ControlAt(id).lineMarks = std::move(marks);
}
void Dialog::SetCheck(int id, bool checked) {
    ControlAt(id).checked = checked;
}
void Dialog::Enable(int id, bool enabled) {
    ControlAt(id).enabled = enabled;
}

void Dialog::SetSelection(int id, int index) {
    Control& c = ControlAt(id);
    c.selection = InRange(index, ItemCount(c)) ? index : -1;
}

void Dialog::SetFocus(int id) {
    focus_ = id;
    ++focusRequests_;
}

void Dialog::SetLimit(int id, std::size_t limit) {
    ControlAt(id).limit = limit;
}

void Dialog::SetRange(int id, int low, int high) {
    Control& c = ControlAt(id);
    c.low = low;
    c.high = high;
    // As on Windows, a new range moves neither the position nor the buddy's text: a position moved
    // here would be written to the real control, which sets its buddy to it.
}

void Dialog::ClearItems(int id) {
    Control& c = ControlAt(id);
    c.items.clear();
    c.selection = -1;
}

int Dialog::AddItem(int id, const std::string& text) {
    Control& c = ControlAt(id);
    std::size_t at = c.items.size();
    // A sorted list's place is found by halving, after the items that compare equal: a listing that
    // comes sorted already (the client's module list) costs a few comparisons an item, not a scan.
    if (c.sorted)
        at = static_cast<std::size_t>(std::upper_bound(c.items.begin(), c.items.end(), text,
                                                       [](const std::string& value, const std::string& item) {
                                                           return CompareNoCase(value, item) < 0;
                                                       }) -
                                      c.items.begin());
    c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at), text);
    if (c.selection >= static_cast<int>(at)) ++c.selection;
    return static_cast<int>(at);
}

int CompareListItems(const std::string& a, const std::string& b) {
    return CompareNoCase(a, b);
}

void Dialog::SetListViewStyle(int id, unsigned style) {
    ControlAt(id).listViewStyle = style;
}

void Dialog::AddColumn(int id, const std::string& title, int width) {
    ControlAt(id).columns.push_back(Column{title, width});
}

int Dialog::InsertRow(int id, std::vector<std::string> cells) {
    Control& c = ControlAt(id);
    c.rows.push_back(std::move(cells));
    return static_cast<int>(c.rows.size() - 1);
}

void Dialog::SetCell(int id, int row, int column, const std::string& text) {
    Control& c = ControlAt(id);
    if (!InRange(row, c.rows.size()) || column < 0) return;
    auto& cells = c.rows[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
}

void Dialog::DeleteRow(int id, int row) {
    Control& c = ControlAt(id);
    if (!InRange(row, c.rows.size())) return;
    c.rows.erase(c.rows.begin() + row);
    if (c.selection == row)
        c.selection = -1;
    else if (c.selection > row)
        --c.selection;
}

void Dialog::ClearRows(int id) {
    Control& c = ControlAt(id);
    c.rows.clear();
    c.selection = -1;
}

// The user's actions: each stands for what the real control does before it notifies the dialog.

namespace {

bool Usable(const Dialog& dialog, int id) {
    return dialog.IsOpen() && dialog.Has(id) && dialog.Get(id).enabled;
}

} // namespace

bool Dialog::Press(int id) {
    if (!Usable(*this, id)) return false;
    Control& c = ControlAt(id);
    if (c.kind == ControlKind::CheckBox)
        c.checked = !c.checked;
    else if (c.kind != ControlKind::Button)
        return false;
    Dispatch(id, Notify::Clicked);
    return true;
}

bool Dialog::Choose(int groupId, int index) {
    if (!Usable(*this, groupId)) return false;
    Control& c = ControlAt(groupId);
    if (c.kind != ControlKind::RadioGroup || !InRange(index, c.items.size())) return false;
    c.selection = index;
    Dispatch(groupId + index, Notify::Clicked);
    return true;
}

bool Dialog::Select(int id, int index) {
    if (!Usable(*this, id)) return false;
    Control& c = ControlAt(id);
    if (c.kind != ControlKind::DropDownList && c.kind != ControlKind::ListBox &&
        c.kind != ControlKind::ListView)
        return false;
    if (index != -1 && !InRange(index, ItemCount(c))) return false;
    c.selection = index;
    Dispatch(id, Notify::SelectionChanged);
    return true;
}

bool Dialog::DoubleClick(int id, int row) {
    if (!Usable(*this, id)) return false;
    const Control& c = Get(id);
    if (c.kind != ControlKind::ListBox && c.kind != ControlKind::ListView) return false;
    if (row >= 0 && !Select(id, row)) return false;
    if (!open_) return true;
    Dispatch(id, Notify::DoubleClicked);
    return true;
}

bool Dialog::Type(int id, const std::string& text) {
    if (!Usable(*this, id)) return false;
    Control& c = ControlAt(id);
    if (c.kind != ControlKind::Edit && c.kind != ControlKind::DatePicker) return false;
    c.text = c.limit > 0 && text.size() > c.limit ? text.substr(0, c.limit) : text;
    Dispatch(id, Notify::TextChanged);
    return true;
}

bool Dialog::Leave(int id) {
    if (!Usable(*this, id) || Get(id).kind != ControlKind::Edit) return false;
    Dispatch(id, Notify::FocusLost);
    return true;
}

bool Dialog::Spin(int id, int steps) {
    if (!Usable(*this, id)) return false;
    Control& spin = ControlAt(id);
    if (spin.kind != ControlKind::UpDown || !Has(spin.buddy)) return false;
    const int buddyId = spin.buddy;
    int position = spin.position;
    ParseInteger(Get(buddyId).text, position);
    const long long moved = static_cast<long long>(position) + steps;
    position = static_cast<int>(
        std::clamp<long long>(moved, std::min(spin.low, spin.high), std::max(spin.low, spin.high)));
    spin.position = position;
    ControlAt(buddyId).text = std::to_string(position);
    Dispatch(buddyId, Notify::TextChanged);
    return true;
}

bool Dialog::Close() {
    if (!open_) return false;
    Dispatch(kIdCancel, Notify::Clicked);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Property pages and the sheet

void PropertyPage::SetModified(bool changed) {
    modified_ = changed;
    if (sheet_ != nullptr) sheet_->PageChanged(*this);
}

bool PropertyPage::OnSetActive() {
    return true;
}
bool PropertyPage::OnKillActive() {
    return UpdateData(true);
}
bool PropertyPage::OnApply() {
    return true;
}
void PropertyPage::OnReset() {}

PropertySheet::PropertySheet(std::string caption, void* owner)
    : caption_(std::move(caption)), owner_(owner) {}

PropertySheet::~PropertySheet() {
    for (PropertyPage* page : pages_)
        if (page->sheet_ == this) page->sheet_ = nullptr;
}

void PropertySheet::AddPage(PropertyPage& page) {
    page.sheet_ = this;
    pages_.push_back(&page);
}

bool PropertySheet::ApplyEnabled() const {
    return open_ &&
           std::any_of(pages_.begin(), pages_.end(), [](const PropertyPage* p) { return p->modified_; });
}

void PropertySheet::ShowPage(std::size_t index) {
    PropertyPage& page = *pages_[index];
    if (!page.created_) {
        page.created_ = true;
        page.Initialize(&page);
    }
    active_ = index;
    page.OnSetActive();
}

bool PropertySheet::Activate(std::size_t index) {
    if (!open_ || index >= pages_.size()) return false;
    if (index == active_) return true;
    if (!pages_[active_]->OnKillActive()) return false;
    ShowPage(index);
    return true;
}

bool PropertySheet::ApplyAll() {
    if (!pages_[active_]->OnKillActive()) return false;
    for (PropertyPage* page : pages_)
        if (page->created_ && !page->OnApply()) return false;
    for (PropertyPage* page : pages_)
        page->modified_ = false;
    return true;
}

bool PropertySheet::Press(int button) {
    if (!open_ || pages_.empty()) return false;
    switch (button) {
    case kIdOk:
        if (ApplyAll()) {
            result_ = kIdOk;
            open_ = false;
        }
        return true;
    case kIdApply:
        if (!ApplyEnabled()) return false;
        ApplyAll();
        return true;
    case kIdCancel:
        for (PropertyPage* page : pages_)
            if (page->created_) page->OnReset();
        result_ = kIdCancel;
        open_ = false;
        return true;
    default:
        return false;
    }
}

std::string PropertySheet::Describe() const {
    std::string out = "sheet " + Quote(caption_) + " apply " + (ApplyEnabled() ? "enabled" : "disabled") +
                      " page " + std::to_string(active_) + '\n';
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const PropertyPage& page = *pages_[i];
        out += "  page " + std::to_string(i) + ' ' + Quote(page.Caption()) +
               (page.created_ ? (page.modified_ ? " changed" : " unchanged") : " not created") + '\n';
        if (!page.created_) continue;
        for (const Control& c : page.Controls())
            DescribeControl(out, c, page.Focus(), "    ");
    }
    return out;
}

} // namespace platform::ui
