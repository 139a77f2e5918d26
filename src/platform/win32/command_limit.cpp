#include "platform/command_limit.h"

namespace platform {

std::size_t CommandLineLimit() {
    return kWindowsCommandLineLimit;
}

} // namespace platform
