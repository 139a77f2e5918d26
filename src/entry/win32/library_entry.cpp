// Load-time start-up of the provider DLL: COM for the loading thread, then the library's own start-up.
// Returning FALSE makes the load fail.
#include "provider/start_up.h"

#include <objbase.h>
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        CoInitialize(nullptr);
        return corvane::LibraryStartUp() ? TRUE : FALSE;
    }
    return TRUE;
}
