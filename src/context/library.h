// Process-wide state of the loaded library, fixed at load time, and the provider's name. Written only
// by the start-up (or by a host or test before it creates a context), then only read, so contexts on
// several threads share it without a lock.
#pragma once

#include <string>

namespace corvane {

// The name the provider reports to the IDE, also the title of its message boxes.
constexpr const char* kProviderName = "Corvane";

// Folder of the provider library, with its trailing separator.
extern std::string libraryFolder;
// libraryFolder + "config.ini".
extern std::string settingsFilePath;

// The current user's own settings file: "Corvane" + separator + "config.ini" in the user's
// application-data folder. Empty when the system names no such folder. It holds the user's changes
// where the library's folder is not the user's to write (an install for every user of the machine);
// its keys are read over the machine's defaults in settingsFilePath.
extern std::string userSettingsFilePath;
// The folder under the user's temporary folder ("Corvane") that stands in for the idle folder beside
// the library where the settings are the user's own. Empty when the system names no such folder.
extern std::string userTempFolder;

// False until the start-up succeeded; SccInitialize refuses to create a context without it.
extern bool libraryStarted;

// Points the process-wide state at another folder (hosts and tests that load the core statically).
// The user's folders are then the system's for the current user (UseUserFolders to choose others).
void UseLibraryFolder(const std::string& folder);
// Points the user's settings file and temporary folder into `settingsFolder` and `tempFolder` (each
// with or without a trailing separator; an empty one names none).
void UseUserFolders(const std::string& settingsFolder, const std::string& tempFolder);

} // namespace corvane
