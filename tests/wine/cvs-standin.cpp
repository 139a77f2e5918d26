// cvs-standin: a test-only Windows program that takes the place of cvs.exe when corvane.dll runs under
// Wine. It runs the Linux CVS client as a native child through Wine's __wine_unix_spawnvp, because Wine
// can neither capture a native child's output through a pipe nor give its exit code to CreateProcess.
//
// The client is CORVANE_UNIX_CVS when that is set; otherwise the client wrapper of the source tree
// (CORVANE_DEFAULT_UNIX_CVS, fixed at build time), or /usr/bin/cvs when the wrapper is not there.
//
// What it does for one run:
//   - the arguments come from the Windows command line, split by the C run-time without wildcard
//     expansion (so "-I *" stays "*");
//   - in every argument but the one after -m (a comment is text, not a name) backslashes become
//     slashes, and an argument that is a full drive path becomes the Unix path Wine maps it to;
//   - the child runs as /bin/sh -c '<fixed script>' with the working folder, the output file, the
//     client and the arguments as positional parameters, so no value is ever pasted into shell text;
//     the script changes to the working folder (the spawn call has no folder argument), reads from
//     /dev/null and writes standard output and standard error to a temporary file;
//   - the CVS* and CORVANE_* variables of the Windows environment are passed on with /usr/bin/env,
//     because the native child sees the Linux environment of the Wine process, not the Windows one;
//   - the temporary file is copied to this program's standard output (the provider's pipe), removed,
//     and the client's exit code becomes this program's.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// No wildcard expansion of the command line by the C run-time.
extern "C" {
int _dowildcard = 0;
}

#ifndef CORVANE_DEFAULT_UNIX_CVS
#define CORVANE_DEFAULT_UNIX_CVS "/usr/bin/cvs"
#endif

namespace {

using SpawnFn = NTSTATUS(WINAPI*)(char* const* argv, int wait);
using UnixNameFn = char*(CDECL*)(LPCWSTR dosName);

// The exit code this program uses for its own failures (never one of cvs's own 0 and 1).
constexpr int kStandInFailed = 125;

UnixNameFn unixNameOf = nullptr;

void WriteAll(HANDLE handle, const char* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, data, size, &written, nullptr) || written == 0) return;
        data += written;
        size -= written;
    }
}

void Fail(const std::string& message) {
    const std::string text = "cvs-standin: " + message + "\r\n";
    WriteAll(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()));
}

// The Unix path Wine maps a Windows path to, or "" when it has none.
std::string UnixPath(const std::string& windowsPath) {
    if (unixNameOf == nullptr || windowsPath.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::vector<WCHAR> wide(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), length);
    char* unixName = unixNameOf(wide.data());
    if (unixName == nullptr) return {};
    std::string result = unixName;
    ::HeapFree(::GetProcessHeap(), 0, unixName);
    return result;
}

bool IsDrivePath(const std::string& arg) {
    return arg.size() >= 3 && ((arg[0] >= 'A' && arg[0] <= 'Z') || (arg[0] >= 'a' && arg[0] <= 'z')) &&
           arg[1] == ':' && (arg[2] == '\\' || arg[2] == '/');
}

std::string Slashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

// A file argument as the Linux client takes it.
std::string ConvertFileArgument(const std::string& arg) {
    if (IsDrivePath(arg)) {
        std::string unixPath = UnixPath(arg);
        if (!unixPath.empty()) return unixPath;
        // Wine maps a path whose folder is missing to nothing; map the folder that exists and keep
        // the rest as it stands.
        const std::size_t cut = arg.find_last_of("\\/");
        if (cut != std::string::npos && cut > 2) {
            const std::string folder = UnixPath(arg.substr(0, cut));
            if (!folder.empty()) return folder + '/' + Slashes(arg.substr(cut + 1));
        }
    }
    return Slashes(arg);
}

// The CVS* and CORVANE_* variables of this process's Windows environment, as NAME=VALUE.
std::vector<std::string> ClientVariables() {
    std::vector<std::string> variables;
    char* block = ::GetEnvironmentStringsA();
    if (block == nullptr) return variables;
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
        const std::string text = entry;
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        std::string name = text.substr(0, equals);
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (name.compare(0, 3, "CVS") != 0 && name.compare(0, 8, "CORVANE_") != 0) continue;
        // The Windows environment matches names without regard to case; the Linux one does not.
        variables.push_back(name + text.substr(equals));
    }
    ::FreeEnvironmentStringsA(block);
    return variables;
}

std::string Variable(const char* name) {
    char small[1];
    const DWORD size = ::GetEnvironmentVariableA(name, small, 0);
    if (size == 0) return {};
    std::string value(size, '\0');
    const DWORD got = ::GetEnvironmentVariableA(name, &value[0], size);
    value.resize(got);
    return value;
}

// $1 working folder, $2 output file, $3 client, then the client's arguments. With a client that was
// not asked for by name, one that is missing gives way to /usr/bin/cvs.
const char kScript[] = "exec </dev/null >\"$2\" 2>&1\n"
                       "cd \"$1\" || exit 125\n"
                       "shift 2\n"
                       "exec \"$@\"\n";
const char kScriptWithFallback[] = "exec </dev/null >\"$2\" 2>&1\n"
                                   "cd \"$1\" || exit 125\n"
                                   "shift 2\n"
                                   "if [ ! -x \"$1\" ]; then shift; set -- /usr/bin/cvs \"$@\"; fi\n"
                                   "exec \"$@\"\n";

// A function that only Wine's system DLLs export, or null.
template <typename Fn> Fn Lookup(const char* module, const char* name) {
    HMODULE handle = ::GetModuleHandleA(module);
    if (handle == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(handle, name)));
}

} // namespace

int main(int argc, char** argv) {
    auto spawn = Lookup<SpawnFn>("ntdll.dll", "__wine_unix_spawnvp");
    unixNameOf = Lookup<UnixNameFn>("kernel32.dll", "wine_get_unix_file_name");
    if (spawn == nullptr || unixNameOf == nullptr) {
        Fail("not running under Wine (no __wine_unix_spawnvp or wine_get_unix_file_name)");
        return kStandInFailed;
    }

    char folder[MAX_PATH * 4];
    const DWORD folderLength = ::GetCurrentDirectoryA(sizeof folder, folder);
    if (folderLength == 0 || folderLength >= sizeof folder) {
        Fail("cannot read the working folder");
        return kStandInFailed;
    }
    const std::string unixFolder = UnixPath(folder);
    if (unixFolder.empty()) {
        Fail(std::string("the working folder has no Unix path: ") + folder);
        return kStandInFailed;
    }

    char tempFolder[MAX_PATH + 1];
    char tempFile[MAX_PATH + 1];
    const DWORD tempLength = ::GetTempPathA(sizeof tempFolder, tempFolder);
    if (tempLength == 0 || tempLength > MAX_PATH || ::GetTempFileNameA(tempFolder, "cvs", 0, tempFile) == 0) {
        Fail("cannot create a temporary file");
        return kStandInFailed;
    }
    const std::string unixTempFile = UnixPath(tempFile);
    if (unixTempFile.empty()) {
        ::DeleteFileA(tempFile);
        Fail(std::string("the temporary file has no Unix path: ") + tempFile);
        return kStandInFailed;
    }

    std::string client = Variable("CORVANE_UNIX_CVS");
    const bool clientNamed = !client.empty();
    if (!clientNamed) client = CORVANE_DEFAULT_UNIX_CVS;

    std::vector<std::string> words;
    words.emplace_back("/usr/bin/env");
    for (std::string& variable : ClientVariables())
        words.push_back(std::move(variable));
    words.emplace_back("/bin/sh");
    words.emplace_back("-c");
    words.emplace_back(clientNamed ? kScript : kScriptWithFallback);
    words.emplace_back("cvs-standin");
    words.push_back(unixFolder);
    words.push_back(unixTempFile);
    words.push_back(client);
    bool message = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        words.push_back(message ? arg : ConvertFileArgument(arg));
        message = !message && arg == "-m";
    }

    std::vector<char*> vector;
    for (std::string& word : words)
        vector.push_back(&word[0]);
    vector.push_back(nullptr);
    // With the wait flag set the call returns the child's exit status (255 for a child that did not
    // end by itself).
    const NTSTATUS status = spawn(vector.data(), 1);

    HANDLE output =
        ::CreateFileA(tempFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output != INVALID_HANDLE_VALUE) {
        HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
        char buffer[16384];
        DWORD got = 0;
        while (::ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0)
            WriteAll(out, buffer, got);
        ::CloseHandle(output);
    }
    ::DeleteFileA(tempFile);

    if (status < 0 || status > 255) {
        Fail("the Linux client could not be started");
        return kStandInFailed;
    }
    return static_cast<int>(status);
}
