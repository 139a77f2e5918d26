// end-process: a test-only Windows program that ends other programs the way Task Manager's End task
// does on Windows: TerminateProcess with exit code 1, the program getting no say. (Wine's own taskkill
// ends a program with exit code 0, which no Windows user's kill gives.)
//
//   end-process <image name> <count> <seconds>
//
// Waits for a process whose image is <image name> (for example cvs.exe) to appear, lets it run for one
// second, ends it, and does so <count> times; gives up after <seconds> in all. Prints one line a
// process it ended and exits 0 when it ended <count>, 1 otherwise.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The id of a running process whose image name is `image` (compared without regard to case), or 0.
// (Process ids come back soon after a process ends, so each one is waited for until it has ended
// before the next is looked for, instead of remembering ids.)
DWORD FindProcess(const char* image) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more && found == 0;
         more = ::Process32Next(snapshot, &entry)) {
        if (::lstrcmpiA(entry.szExeFile, image) == 0) found = entry.th32ProcessID;
    }
    ::CloseHandle(snapshot);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: end-process <image name> <count> <seconds>\n");
        return 2;
    }
    const char* image = argv[1];
    const int count = std::atoi(argv[2]);
    const DWORD deadline = ::GetTickCount() + static_cast<DWORD>(std::atoi(argv[3])) * 1000;
    int ended = 0;
    while (ended<count&& static_cast<LONG>(deadline - ::GetTickCount())> 0) {
        const DWORD id = FindProcess(image);
        const HANDLE process = id == 0 ? nullptr : ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        if (process == nullptr) {
            ::Sleep(100);
            continue;
        }
        // A second to get going; one that ends by itself meanwhile is not counted.
        if (::WaitForSingleObject(process, 1000) == WAIT_TIMEOUT && ::TerminateProcess(process, 1)) {
            ++ended;
            std::printf("end-process: ended %s (process %lu) with exit code 1\n", image,
                        static_cast<unsigned long>(id));
            std::fflush(stdout);
        }
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
    }
    return ended >= count ? 0 : 1;
}
