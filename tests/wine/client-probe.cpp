// client-probe: a test-only Windows program that stands in for cvs.exe where a Wine test must see how
// corvane.dll starts its client. What it does is chosen by its first argument when that is "sleep",
// otherwise by CORVANE_PROBE:
//
//   console  asks on the console the way ssh or plink asks for a password: opens CONIN$ and reads a
//            line. Prints what happened; exits 1 when it could not read.
//   handle   reports whether the handle whose value CORVANE_PROBE_HANDLE holds (an inheritable handle
//            of the program that loaded the DLL) is open in this process: "inherited" or "not
//            inherited". Exits 1.
//   flood    prints far more than a listing buffer holds, then goes on running for two minutes.
//   sleep    does nothing for four seconds (the unrelated long-lived program of the handle test).
//   (other)  prints a module listing and exits 0 at once.
//
// Each report line also goes to the file CORVANE_PROBE_REPORT when that is set, because the provider
// keeps a listing's text to itself.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteAll(HANDLE handle, const char* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, data, size, &written, nullptr) || written == 0) return;
        data += written;
        size -= written;
    }
}

void Report(const std::string& line) {
    const std::string text = "client-probe: " + line + "\r\n";
    WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()));
    char file[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableA("CORVANE_PROBE_REPORT", file, sizeof file);
    if (length == 0 || length >= sizeof file) return;
    const HANDLE out = ::CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
    WriteAll(out, text.data(), static_cast<DWORD>(text.size()));
    ::CloseHandle(out);
}

int AskOnTheConsole() {
    const HANDLE console =
        ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) {
        Report("no console to ask on: CONIN$ did not open (error " + std::to_string(::GetLastError()) + ")");
        return 1;
    }
    Report("asking on the console");
    char answer[256];
    DWORD got = 0;
    const BOOL read = ::ReadFile(console, answer, sizeof answer, &got, nullptr);
    const DWORD error = ::GetLastError();
    ::CloseHandle(console);
    if (!read || got == 0) {
        Report("the console gave no answer (error " + std::to_string(read ? 0 : error) + ")");
        return 1;
    }
    Report("read " + std::to_string(got) + " bytes from the console");
    return 0;
}

int ReportHandle() {
    char value[32];
    const DWORD length = ::GetEnvironmentVariableA("CORVANE_PROBE_HANDLE", value, sizeof value);
    if (length == 0 || length >= sizeof value) {
        Report("CORVANE_PROBE_HANDLE is not set");
        return 2;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(std::strtoul(value, nullptr, 10));
    DWORD flags = 0;
    Report(::GetHandleInformation(handle, &flags) ? "inherited" : "not inherited");
    return 1;
}

int Flood() {
    const std::string line(99, 'm');
    const std::string text = line + "\r\n";
    std::size_t total = 0;
    // More than any listing holds (17 MiB); blocks once the pipe is full and nobody reads, ends when the
    // reader has gone.
    for (int i = 0; i < 17 * 1024 * 1024 / 101 + 1; ++i) {
        DWORD written = 0;
        if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                         &written, nullptr))
            break;
        total += written;
    }
    Report("flood printed " + std::to_string(total) + " bytes");
    ::Sleep(120000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "sleep") == 0) {
        ::Sleep(4000);
        return 0;
    }
    char mode[32] = "";
    const DWORD length = ::GetEnvironmentVariableA("CORVANE_PROBE", mode, sizeof mode);
    if (length >= sizeof mode) mode[0] = '\0';
    if (std::strcmp(mode, "console") == 0) return AskOnTheConsole();
    if (std::strcmp(mode, "handle") == 0) return ReportHandle();
    if (std::strcmp(mode, "flood") == 0) return Flood();
    static const char listing[] = "Modules in the repository:\r\nCVSROOT\r\nprobe\r\n";
    WriteAll(::GetStdHandle(STD_OUTPUT_HANDLE), listing, sizeof listing - 1);
    return 0;
}
