#include "provider/library.h"

#include "filetypes/file_type_table.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

// Built before every other static object of the library, so that the load-time start-up (which may run
// before the dynamic initialisers of this file) finds them constructed.
__attribute__((init_priority(101))) std::string libraryFolder;
__attribute__((init_priority(101))) std::string settingsFilePath;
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
