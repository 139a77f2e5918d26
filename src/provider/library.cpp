#include "provider/library.h"

#include "filetypes/file_type_table.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

std::string libraryFolder;
std::string settingsFilePath;
bool libraryStarted = false;

void UseLibraryFolder(const std::string& folder) {
    libraryFolder = folder;
    if (libraryFolder.empty() || libraryFolder.back() != platform::kSeparator)
        libraryFolder += platform::kSeparator;
    settingsFilePath = libraryFolder + "config.ini";
    libraryStarted = true;
}

bool LibraryStartUp() {
    try {
        const std::string path = platform::LibraryPath();
        const std::size_t cut = path.find_last_of(platform::kSeparator);
        if (cut == std::string::npos) return false;
        libraryFolder = path.substr(0, cut + 1);
        settingsFilePath = libraryFolder + "config.ini";
        LoadFileTypes();
        libraryStarted = true;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace corvane
