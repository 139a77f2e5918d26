// The path separator of the platform: the core writes it wherever a Windows path has a backslash.
#pragma once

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

} // namespace platform
