// The path separator of the platform: the core writes it wherever a Windows path has a backslash.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Whether `c` separates the parts of a path: the platform's separator, or the forward slash, which the
// Windows file functions take as a separator too (and which is the separator itself on POSIX).
constexpr bool IsSeparator(char c) {
    return c == kSeparator || c == '/';
}

// Where the last part of `path` begins: just after its last separator, or 0 when it has none. The part
// before is the folder with its separator.
inline std::size_t NameStart(const std::string& path) {
    std::size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1]))
        --cut;
    return cut;
}

} // namespace platform
