// ide-probe: a test-only Windows program that loads corvane.dll the way an IDE does and runs the fetch
// of SccGetProjPath (whose listing runs the client, with client-probe.exe configured as the client),
// to see how the DLL starts and ends its client. Prints one line of figures per check; the Wine script
// judges them.
//
//   ide-probe <dll> console           this program takes a console that nobody answers (as a hidden
//                                     console would be), then the client asks on the console
//   ide-probe <dll> handle            an inheritable handle of this program is open; the client reports
//                                     whether it got it
//   ide-probe <dll> flood <probe>     a client that prints more than the listing holds and goes on
//                                     running: is it still running after the fetch came back?
//   ide-probe <dll> race <probe> <n>  n fetches while a second thread keeps starting a long-lived
//                                     unrelated program with bInheritHandles=TRUE, as an IDE may
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using SccRtn = long;
using InitializeFn = SccRtn (*)(void**, HWND, const char*, char*, long*, char*, long*, long*);
using GetProjPathFn = SccRtn (*)(void*, HWND, char*, char*, char*, char*, BOOL, BOOL*);

InitializeFn initialize = nullptr;
GetProjPathFn getProjPath = nullptr;
void* context = nullptr;

SccRtn Fetch() {
    char user[1024] = "";
    char project[1024] = "";
    char local[1024] = "";
    char aux[1024] = "";
    BOOL isNew = FALSE;
    return getProjPath(context, nullptr, user, project, local, aux, TRUE, &isNew);
}

unsigned long long Now() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

unsigned long long Ticks(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The number of running processes whose program file is named `name`.
int Running(const char* name) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry))
        if (::lstrcmpiA(entry.szExeFile, name) == 0) ++count;
    ::CloseHandle(snapshot);
    return count;
}

struct Sleepers {
    std::string probe;
    volatile LONG stop = 0;
    std::vector<HANDLE> started;
};

// Keeps starting the sleeper, one every tenth of a second, each inheriting every inheritable handle.
DWORD WINAPI StartSleepers(LPVOID parameter) {
    Sleepers& sleepers = *static_cast<Sleepers*>(parameter);
    while (::InterlockedCompareExchange(&sleepers.stop, 0, 0) == 0) {
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info;
        std::string line = "client-probe.exe sleep";
        if (::CreateProcessA(sleepers.probe.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &info)) {
            ::CloseHandle(info.hThread);
            sleepers.started.push_back(info.hProcess);
        }
        ::Sleep(100);
    }
    return 0;
}

int Race(const std::string& probe, int runs) {
    ::SetEnvironmentVariableA("CORVANE_PROBE", "listing");
    Sleepers sleepers;
    sleepers.probe = probe;
    const HANDLE thread = ::CreateThread(nullptr, 0, StartSleepers, &sleepers, 0, nullptr);
    if (thread == nullptr) {
        std::printf("race: the sleeper thread did not start\n");
        return 1;
    }
    ::Sleep(500);
    std::vector<std::pair<unsigned long long, unsigned long long>> spans;
    int answered = 0;
    for (int i = 0; i < runs; ++i) {
        const unsigned long long start = Now();
        const SccRtn code = Fetch();
        spans.emplace_back(start, Now());
        // The listing worked and the Select a Project dialog cannot show without a display.
        if (code == -30) ++answered;
        ::Sleep(50);
    }
    ::InterlockedExchange(&sleepers.stop, 1);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);

    struct Life {
        unsigned long long created, exited;
    };
    std::vector<Life> lives;
    for (HANDLE process : sleepers.started) {
        ::WaitForSingleObject(process, INFINITE);
        FILETIME created, exited, kernel, user;
        if (::GetProcessTimes(process, &created, &exited, &kernel, &user))
            lives.push_back({Ticks(created), Ticks(exited)});
        ::CloseHandle(process);
    }
    // A run is held when a whole life of a sleeper, from its start to its end, lies within the run: a
    // run that nothing holds ends long before a sleeper that started during it.
    int alive = 0;
    int held = 0;
    unsigned long long longest = 0;
    for (const auto& span : spans) {
        bool wasAlive = false;
        bool wasHeld = false;
        for (const Life& life : lives) {
            if (life.created < span.second && span.second < life.exited) wasAlive = true;
            if (span.first <= life.created && life.exited <= span.second) wasHeld = true;
        }
        alive += wasAlive ? 1 : 0;
        held += wasHeld ? 1 : 0;
        if (span.second - span.first > longest) longest = span.second - span.first;
    }
    std::printf("race: %d runs, %d answered -30, %zu sleepers, %d runs ended while a sleeper ran, %d runs "
                "held until a sleeper ended, longest run %llu ms\n",
                runs, answered, lives.size(), alive, held, longest / 10000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: ide-probe <dll> fetch|handle|flood <probe>|race <probe> <runs>\n");
        return 2;
    }
    const HMODULE dll = ::LoadLibraryA(argv[1]);
    if (dll == nullptr) {
        std::printf("LoadLibraryA failed with error %lu\n", ::GetLastError());
        return 1;
    }
    initialize =
        reinterpret_cast<InitializeFn>(reinterpret_cast<void*>(::GetProcAddress(dll, "SccInitialize")));
    getProjPath =
        reinterpret_cast<GetProjPathFn>(reinterpret_cast<void*>(::GetProcAddress(dll, "SccGetProjPath")));
    if (initialize == nullptr || getProjPath == nullptr) {
        std::printf("corvane.dll lacks SccInitialize or SccGetProjPath\n");
        return 1;
    }
    char name[256] = "";
    char aux[256] = "";
    long caps = 0;
    long checkoutComment = 0;
    long comment = 0;
    const SccRtn init =
        initialize(&context, nullptr, "ide-probe", name, &caps, aux, &checkoutComment, &comment);
    std::printf("SccInitialize: %ld\n", init);
    if (init != 0) return 1;

    const std::string mode = argv[2];
    if (mode == "console") {
        // A console of its own, in place of the one it may have been started with.
        ::FreeConsole();
        std::printf("console of this program: %s\n", ::AllocConsole() ? "made" : "not made");
        std::fflush(stdout);
        ::SetEnvironmentVariableA("CORVANE_PROBE", "console");
        std::printf("SccGetProjPath: %ld\n", Fetch());
    } else if (mode == "handle") {
        SECURITY_ATTRIBUTES security;
        ZeroMemory(&security, sizeof security);
        security.nLength = sizeof security;
        security.bInheritHandle = TRUE;
        const HANDLE mine = ::CreateEventA(&security, TRUE, FALSE, nullptr);
        ::SetEnvironmentVariableA("CORVANE_PROBE", "handle");
        ::SetEnvironmentVariableA("CORVANE_PROBE_HANDLE",
                                  std::to_string(reinterpret_cast<ULONG_PTR>(mine)).c_str());
        std::printf("SccGetProjPath: %ld\n", Fetch());
        ::CloseHandle(mine);
    } else if (mode == "flood" && argc > 3) {
        ::SetEnvironmentVariableA("CORVANE_PROBE", "flood");
        std::printf("SccGetProjPath: %ld\n", Fetch());
        const char* slash = std::strrchr(argv[3], '\\');
        std::printf("clients still running: %d\n", Running(slash != nullptr ? slash + 1 : argv[3]));
    } else if (mode == "race" && argc > 4) {
        Race(argv[3], std::atoi(argv[4]));
    } else {
        std::printf("unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::printf("ide-probe: done\n");
    return 0;
}
