#include "context/library.h"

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

} // namespace corvane
