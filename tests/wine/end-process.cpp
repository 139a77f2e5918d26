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
#include <set>

namespace {

// The id of a running process whose image name is `image` (compared without regard to case) and
// that is not in `ended`, or 0.
DWORD FindProcess(const char* image, const std::set<DWORD>& ended) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more && found == 0;
         more = ::Process32Next(snapshot, &entry)) {
        if (::lstrcmpiA(entry.szExeFile, image) == 0 && ended.count(entry.th32ProcessID) == 0)
            found = entry.th32ProcessID;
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
    std::set<DWORD> ended;
    while (static_cast<int>(ended.size()) < count && static_cast<LONG>(deadline - ::GetTickCount()) > 0) {
        const DWORD id = FindProcess(image, ended);
        if (id == 0) {
            ::Sleep(100);
            continue;
        }
        ::Sleep(1000);
        const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        ended.insert(id);
        if (process == nullptr) continue; // it ended by itself meanwhile
        if (::TerminateProcess(process, 1)) {
            ::WaitForSingleObject(process, 5000);
            std::printf("end-process: ended %s (process %lu) with exit code 1\n", image,
                        static_cast<unsigned long>(id));
            std::fflush(stdout);
        }
        ::CloseHandle(process);
    }
    return static_cast<int>(ended.size()) >= count ? 0 : 1;
}
