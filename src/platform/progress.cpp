#include "platform/progress.h"

namespace platform::progress {

std::string ElapsedText(unsigned elapsedMs) {
    const unsigned seconds = elapsedMs / 1000;
    const unsigned hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    auto two = [](unsigned n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    std::string text = "Elapsed: ";
    if (hours > 0) text += std::to_string(hours) + ":" + two(minutes);
    else text += std::to_string(minutes);
    return text + ":" + two(rest);
}

} // namespace platform::progress
