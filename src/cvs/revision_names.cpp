#include "cvs/revision_names.h"

#include <cstring>

namespace corvane {

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Printable ASCII without the blank.
bool IsVisible(char c) {
    return c > ' ' && c < 0x7f;
}

} // namespace

bool IsTagName(const std::string& text) {
    if (text.empty() || !IsLetter(text[0])) return false;
    for (const char c : text)
        if (!IsVisible(c) || std::strchr("$,.:;@", c) != nullptr) return false;
    return true;
}

bool IsRevisionNumber(const std::string& text) {
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDigit(text[i])) continue;
        if (text[i] != '.' || text[i + 1] == '.') return false;
    }
    return true;
}

bool IsDateText(const std::string& text) {
    if (text.empty() || text.size() > 64 || text[0] == '-' || text[0] == ' ') return false;
    for (const char c : text)
        if ((c != ' ' && !IsVisible(c)) || std::strchr("<>;\"", c) != nullptr) return false;
    return true;
}

bool IsUserName(const std::string& text) {
    if (text.empty() || text.size() > 64 || text[0] == '-') return false;
    for (const char c : text)
        if (!IsVisible(c) || c == ',' || c == '"') return false;
    return true;
}

bool IsTagOrRevision(const std::string& name) {
    return IsTagName(name) || IsRevisionNumber(name);
}

bool IsBranchNumber(const std::string& number) {
    std::size_t dots = 0;
    for (const char c : number)
        if (c == '.') ++dots;
    if (dots % 2 == 0) return true;
    const std::size_t last = number.rfind('.');
    if (last == std::string::npos || last < 2) return false;
    const std::size_t before = number.rfind('.', last - 1);
    return before != std::string::npos && number.compare(before, last - before, ".0") == 0;
}

} // namespace corvane
