// The library's load-time start-up.
#pragma once

namespace corvane {

// Finds the library's folder and settings file and loads the extension rules. False when a step
// failed; the library then refuses to load.
bool LibraryStartUp();

} // namespace corvane
