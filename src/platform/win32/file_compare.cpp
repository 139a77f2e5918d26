// The file-name rule on Windows: names are compared without regard to letter case, and the two slashes
// are the same separator, as the file system reads them. (Compared files are ReadOnlyFile, in
// files.cpp.)
#include "platform/file_compare.h"

namespace platform {

namespace {

// Letters in one case and both separators as the backslash, as the file system reads a path.
char FoldCase(char c) {
    if (c == '/') return '\\';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool SamePathPrefix(const char* a, const char* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

} // namespace platform
