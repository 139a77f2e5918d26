// The DLL's entry point. It does nothing that the loader lock forbids (no COM, no file work, no other
// library loaded): the library's start-up runs at the first SccInitialize instead, and COM is taken
// by the folder browser on the thread that shows it.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // No thread start or end is of interest to the library.
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
