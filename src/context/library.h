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

// False until the start-up succeeded; SccInitialize refuses to create a context without it.
extern bool libraryStarted;

// Points the process-wide state at another folder (hosts and tests that load the core statically).
void UseLibraryFolder(const std::string& folder);

} // namespace corvane
