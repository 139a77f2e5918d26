#include "workcopy_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cerrno>

namespace wctest {

std::string EntriesTime(std::time_t time) {
    struct tm parts;
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &parts);
    return text;
}

void MakeFolders(const std::string& folder) {
    std::string::size_type position = 1;
    while (position != std::string::npos) {
        position = folder.find('/', position + 1);
        const std::string part = folder.substr(0, position);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) ADD_FAILURE() << "mkdir " << part;
    }
}

void WriteEntries(const std::string& folder, const std::string& text) {
    MakeFolders(folder + "/CVS");
    ASSERT_TRUE(WriteWholeFile(folder + "/CVS/Entries", text)) << folder;
}

std::string FileLine(const std::string& name, const std::string& revision, const std::string& time) {
    return "/" + name + "/" + revision + "/" + time + "//\n";
}

void SetLastWrite(const std::string& path, std::time_t lastWrite) {
    struct utimbuf times;
    times.actime = lastWrite;
    times.modtime = lastWrite;
    ASSERT_EQ(0, ::utime(path.c_str(), &times)) << path;
}

void SetReadOnly(const std::string& path, bool readOnly) {
    ASSERT_EQ(0, ::chmod(path.c_str(), readOnly ? 0444 : 0644)) << path;
}

void WriteFileAt(const std::string& path, const std::string& content, std::time_t lastWrite, bool readOnly) {
    const std::string::size_type slash = path.rfind('/');
    MakeFolders(path.substr(0, slash));
    ASSERT_TRUE(WriteWholeFile(path, content)) << path;
    SetLastWrite(path, lastWrite);
    SetReadOnly(path, readOnly);
}

int ModeOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

} // namespace wctest
