// The path separator of the platform: the core writes it wherever a Windows path has a backslash.
#pragma once

namespace platform {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

} // namespace platform
