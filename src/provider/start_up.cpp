#include "provider/start_up.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

bool LibraryStartUp() {
    try {
        const std::string path = platform::LibraryPath();
        const std::size_t cut = path.find_last_of(platform::kSeparator);
        if (cut == std::string::npos) return false;
        libraryFolder = path.substr(0, cut + 1);
        settingsFilePath = libraryFolder + "config.ini";
        UseUserFolders(platform::UserSettingsFolder(), platform::UserTempFolder());
        LoadFileTypes();
        libraryStarted = true;
        return true;
    } catch (...) {
        return false;
    }
}

bool StartLibraryOnce() {
    // A function-local static is initialised exactly once, and a thread that reaches it while another
    // initialises it waits until that has finished (thread-safe statics, with either thread model of
    // the MinGW compilers).
    static const bool ranOnce = [] {
        if (!libraryStarted) LibraryStartUp();
        return true;
    }();
    (void)ranOnce;
    return libraryStarted;
}

} // namespace corvane
