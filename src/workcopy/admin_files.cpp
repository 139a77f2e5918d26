#include "workcopy/admin_files.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

std::string AdminFileLine(const std::string& folder, const char* name) {
    platform::ReadOnlyFile file;
    if (!file.Open(folder + "CVS" + platform::kSeparator + name)) return std::string();
    char buffer[4096];
    std::size_t got = 0;
    if (!file.Read(buffer, sizeof buffer, got)) return std::string();
    std::string line(buffer, got);
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.resize(end);
    return line;
}

bool IsWorkingFolder(const std::string& folder) {
    return platform::IsPlainFile(folder + "CVS" + platform::kSeparator + "Entries");
}

} // namespace corvane
