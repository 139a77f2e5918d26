// The longest command line the provider hands the system when it starts the client. A list of files
// that would make a longer one is split over several runs.
#pragma once

#include <cstddef>

namespace platform {

// CreateProcess takes at most 32,767 characters, the terminating zero included; the rest is margin.
constexpr std::size_t kWindowsCommandLineLimit = 32000;
// Far below the argument space of every POSIX system in use (Linux: ARG_MAX of 2 MiB, shared with
// the environment and the argument pointers; 256 KiB on the smallest BSDs): the least a POSIX
// system is given.
constexpr std::size_t kPosixCommandLineLimit = 131072;
// The most a POSIX system is given, however much argument space it has.
constexpr std::size_t kPosixCommandLineCeiling = 1048576;

// What each argument costs beyond its characters and the blank before it: on POSIX the argument
// space also holds a pointer to every argument; a Windows command line is only its characters.
#ifdef _WIN32
constexpr std::size_t kArgumentCost = 0;
#else
constexpr std::size_t kArgumentCost = sizeof(char*);
#endif

// The limit on this system, counted in characters plus kArgumentCost for every argument: Windows'
// own; on POSIX the argument space that the environment leaves, less a margin, within the floor
// and the ceiling above. Every run fewer saves a whole start of the client, which matters for a
// batch of thousands of files.
std::size_t CommandLineLimit();

// The POSIX rule, for a system with `argumentSpace` bytes of which the environment takes
// `environmentBytes`.
constexpr std::size_t PosixCommandLineLimit(std::size_t argumentSpace, std::size_t environmentBytes) {
    const std::size_t margin = 65536;
    const std::size_t left =
        argumentSpace > environmentBytes + margin ? argumentSpace - environmentBytes - margin : 0;
    return left < kPosixCommandLineLimit    ? kPosixCommandLineLimit
           : left > kPosixCommandLineCeiling ? kPosixCommandLineCeiling
                                             : left;
}

} // namespace platform
