#include "platform/command_limit.h"

#include <unistd.h>

#include <cstring>

extern char** environ;

namespace platform {

std::size_t CommandLineLimit() {
    const long space = sysconf(_SC_ARG_MAX);
    if (space <= 0) return kPosixCommandLineLimit;
    std::size_t environment = 0;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        environment += std::strlen(*e) + 1 + sizeof(char*);
    return PosixCommandLineLimit(static_cast<std::size_t>(space), environment);
}

} // namespace platform
