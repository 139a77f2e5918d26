// The provider library's entry on POSIX. Nothing runs at load time: as on Windows, the library's
// start-up (its folder, settings file and extension rules) runs once, at the first SccInitialize.
// This file is the shared library's own source; the provider itself comes from the core.
