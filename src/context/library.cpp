#include "context/library.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

// Built before every other static object of the library, so that the load-time start-up (which may run
// before the dynamic initialisers of this file) finds them constructed.
__attribute__((init_priority(101))) std::string libraryFolder;
__attribute__((init_priority(101))) std::string settingsFilePath;
__attribute__((init_priority(101))) std::string userSettingsFilePath;
__attribute__((init_priority(101))) std::string userTempFolder;
bool libraryStarted = false;

namespace {
std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == platform::kSeparator) return folder;
    return folder + platform::kSeparator;
}
} // namespace

void UseLibraryFolder(const std::string& folder) {
    libraryFolder = folder;
    if (libraryFolder.empty() || libraryFolder.back() != platform::kSeparator)
        libraryFolder += platform::kSeparator;
    settingsFilePath = libraryFolder + "config.ini";
    UseUserFolders(platform::UserSettingsFolder(), platform::UserTempFolder());
    libraryStarted = true;
}

void UseUserFolders(const std::string& settingsFolder, const std::string& tempFolder) {
    userSettingsFilePath = settingsFolder.empty() ? std::string()
                                                  : WithSeparator(settingsFolder) + kProviderName +
                                                        platform::kSeparator + "config.ini";
    userTempFolder = tempFolder.empty() ? std::string() : WithSeparator(tempFolder) + kProviderName;
}

} // namespace corvane
