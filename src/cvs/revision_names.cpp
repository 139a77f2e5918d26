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

} // namespace corvane
