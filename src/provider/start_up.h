// The library's start-up, run once at the first SccInitialize rather than at load time (on Windows
// the loader lock forbids file work and COM in DllMain).
#pragma once

namespace corvane {

// Finds the library's folder and settings file and loads the extension rules. False when a step
// failed.
bool LibraryStartUp();

// Runs LibraryStartUp once in the life of the process, unless a host or a test already pointed the
// library at a folder (UseLibraryFolder); a thread that arrives while another runs it waits for it.
// True when the library is started.
bool StartLibraryOnce();

} // namespace corvane
