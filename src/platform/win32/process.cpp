// Starting the client on Windows: a hidden child with CreateProcessA, its standard output and standard
// error on one anonymous pipe, its standard input on a pipe whose writing end is closed at once.
#include "platform/process.h"

#include <windows.h>

#include <utility>

namespace platform {

struct ChildProcess::Impl {
    HANDLE process = nullptr;
    HANDLE outputRead = nullptr;
    bool waited = false;
    std::uint32_t exitCode = 0;
};

namespace {

void CloseOne(HANDLE& handle) {
    if (handle != nullptr) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

} // namespace

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ChildProcess::~ChildProcess() {
    CloseOne(impl_->outputRead);
    CloseOne(impl_->process);
}

ChildProcess::StartError ChildProcess::Start(const std::string& program, const std::string& commandLine,
                                             const std::string& folder, std::size_t pipeSize,
                                             std::unique_ptr<ChildProcess>& child) {
    child.reset();
    const DWORD suggested = static_cast<DWORD>(pipeSize);

    SECURITY_ATTRIBUTES security;
    ZeroMemory(&security, sizeof security);
    security.nLength = sizeof security;
    security.lpSecurityDescriptor = nullptr;
    security.bInheritHandle = TRUE;

    // The provider's own ends (the output's reading end, the input's writing end) stay out of the
    // child, so that the output ends when the child and its children have ended and the input is at
    // end of file once its writing end is closed below.
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!::CreatePipe(&outputRead, &outputWrite, &security, suggested)) return StartError::OutputPipe;
    if (!::SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0)) {
        CloseOne(outputRead);
        CloseOne(outputWrite);
        return StartError::OutputPipe;
    }

    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    if (!::CreatePipe(&inputRead, &inputWrite, &security, suggested) ||
        !::SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0)) {
        CloseOne(inputRead);
        CloseOne(inputWrite);
        CloseOne(outputRead);
        CloseOne(outputWrite);
        return StartError::InputPipe;
    }

    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;

    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    // CreateProcessA may write into the command line, so it gets a copy of its own. With the
    // application name given, the program is taken literally: no search path, no extension added.
    std::string line = commandLine;
    line.push_back('\0');
    const BOOL started = ::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &info);

    // The child holds its own copies now; the input is at end of file once its writer is gone.
    CloseOne(inputWrite);
    CloseOne(inputRead);
    CloseOne(outputWrite);
    if (!started) {
        CloseOne(outputRead);
        return StartError::Spawn;
    }
    CloseOne(info.hThread);

    auto impl = std::make_unique<Impl>();
    impl->process = info.hProcess;
    impl->outputRead = outputRead;
    child.reset(new ChildProcess(std::move(impl)));
    return StartError::None;
}

long ChildProcess::Read(char* buffer, std::size_t size) {
    if (impl_->outputRead == nullptr) return -1;
    if (size == 0) return 0;
    const DWORD ask = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(impl_->outputRead, buffer, ask, &got, nullptr)) return -1;
        // A writer may write zero bytes; only a failed read means the output has ended.
        if (got > 0) return static_cast<long>(got);
    }
}

bool ChildProcess::Wait(std::uint32_t& exitCode) {
    if (impl_->waited) {
        exitCode = impl_->exitCode;
        return true;
    }
    if (impl_->process == nullptr) return false;
    if (::WaitForSingleObject(impl_->process, INFINITE) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    if (!::GetExitCodeProcess(impl_->process, &code)) return false;
    impl_->waited = true;
    impl_->exitCode = code;
    exitCode = code;
    return true;
}

void ChildProcess::Abandon() {
    CloseOne(impl_->outputRead);
    CloseOne(impl_->process);
}

} // namespace platform
