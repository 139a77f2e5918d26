// Process-wide state of the loaded library, fixed at load time.
#pragma once

#include <string>

namespace corvane {

// Folder of the provider library, with its trailing separator.
extern std::string libraryFolder;
// libraryFolder + "config.ini".
extern std::string settingsFilePath;

// The load-time start-up: finds the library's folder and settings file and loads the extension
// rules. False when a step failed; the library then refuses to load.
bool LibraryStartUp();

// False until the start-up succeeded; SccInitialize refuses to create a context without it.
extern bool libraryStarted;

// Points the process-wide state at another folder (hosts and tests that load the core statically).
void UseLibraryFolder(const std::string& folder);

} // namespace corvane
