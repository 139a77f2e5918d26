// The longest command line the provider hands the system when it starts the client. A list of files
// that would make a longer one is split over several runs.
#pragma once

#include <cstddef>

namespace platform {

// CreateProcess takes at most 32,767 characters, the terminating zero included; the rest is margin.
constexpr std::size_t kWindowsCommandLineLimit = 32000;
// Far below the argument space of every POSIX system in use (Linux: ARG_MAX of 2 MiB, shared with
// the environment and the argument pointers; 256 KiB on the smallest BSDs).
constexpr std::size_t kPosixCommandLineLimit = 131072;

#ifdef _WIN32
constexpr std::size_t kCommandLineLimit = kWindowsCommandLineLimit;
#else
constexpr std::size_t kCommandLineLimit = kPosixCommandLineLimit;
#endif

} // namespace platform
