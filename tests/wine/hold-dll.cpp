// hold-dll: a test-only Windows program that keeps a DLL loaded the way a running IDE keeps its
// source-control provider, so that the setup meets a DLL in use.
//
//   hold-dll <dll> <marker>   loads the DLL, creates <marker>, and keeps the DLL loaded until <marker>
//                             is deleted (at most two minutes); exit code 0, or 1 when the DLL could
//                             not be loaded
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: hold-dll <dll> <marker>\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("could not load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE marker =
        CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    std::printf("holding %s\n", argv[1]);
    std::fflush(stdout);
    // The test deletes the marker when the DLL may go; a test that died leaves it for the time limit.
    for (int waited = 0; waited < 1200 && GetFileAttributesA(argv[2]) != INVALID_FILE_ATTRIBUTES; ++waited)
        Sleep(100);
    FreeLibrary(module);
    return 0;
}
