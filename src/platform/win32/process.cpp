// Starting the client on Windows: a hidden child without a console, started with CreateProcessA, its
// standard output and standard error on one anonymous pipe, its standard input on a pipe whose writing
// end is closed at once, and no other handle of this process.
#include "platform/process.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace platform {

struct ChildProcess::Impl {
    HANDLE process = nullptr;
    HANDLE outputRead = nullptr;
    bool waited = false;
    std::uint32_t exitCode = 0;
};

namespace {

// The exit code of a client ended because nobody read it any more.
constexpr UINT kAbandonedExitCode = 1;

void CloseOne(HANDLE& handle) {
    if (handle != nullptr) {
        ::CloseHandle(handle);
        handle = nullptr;
    }
}

// The child's two ends, the only handles the child inherits. The system requires every handle in
// PROC_THREAD_ATTRIBUTE_HANDLE_LIST to be inheritable, so they are marked so just for the call that
// starts the child and closed right after it; until then every pipe handle is created non-inheritable.
// The list is what keeps the child from taking anything else: without it a child started with
// bInheritHandles=TRUE takes every inheritable handle of the process, such as the ends that another
// thread's run holds for its own child at that moment, and that run's output then stays open until
// this child ends. The list cannot shield the two ends from a CreateProcess on another thread that
// asks for every inheritable handle during the same call; Windows offers no way to give a child a
// handle at creation without it being inheritable here, so that span is kept to the call alone.
class InheritedEnds {
  public:
    InheritedEnds(HANDLE input, HANDLE output) : handles_{input, output} {}
    ~InheritedEnds() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    InheritedEnds(const InheritedEnds&) = delete;
    InheritedEnds& operator=(const InheritedEnds&) = delete;

    // The attribute list naming the two ends, or null when it could not be made.
    LPPROC_THREAD_ATTRIBUTE_LIST Prepare() {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        if (size == 0) return nullptr;
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return nullptr;
        list_ = list;
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                         sizeof handles_, nullptr, nullptr))
            return nullptr;
        return list_;
    }

    bool MarkInheritable() {
        return ::SetHandleInformation(handles_[0], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) &&
               ::SetHandleInformation(handles_[1], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }

  private:
    HANDLE handles_[2];
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

} // namespace

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ChildProcess::~ChildProcess() {
    // A child nobody waited for is ended, so that none is left running.
    Abandon();
}

ChildProcess::StartError ChildProcess::Start(const std::string& program, const std::string& commandLine,
                                             const std::string& folder, std::size_t pipeSize,
                                             std::unique_ptr<ChildProcess>& child) {
    child.reset();
    const DWORD suggested = static_cast<DWORD>(pipeSize);

    // No security attributes: every end is created non-inheritable. The provider's own ends (the
    // output's reading end, the input's writing end) never reach the child, so that the output ends
    // when the child and its children have ended and the input is at end of file once its writing end
    // is closed below.
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!::CreatePipe(&outputRead, &outputWrite, nullptr, suggested)) return StartError::OutputPipe;

    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    if (!::CreatePipe(&inputRead, &inputWrite, nullptr, suggested)) {
        CloseOne(outputRead);
        CloseOne(outputWrite);
        return StartError::InputPipe;
    }

    STARTUPINFOEXA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = inputRead;
    startup.StartupInfo.hStdOutput = outputWrite;
    startup.StartupInfo.hStdError = outputWrite;

    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    // CreateProcessA may write into the command line, so it gets a copy of its own. With the
    // application name given, the program is taken literally: no search path, no extension added.
    std::string line = commandLine;
    line.push_back('\0');
    // DETACHED_PROCESS: the child has no console at all, so a client (or the ssh it starts) that asks
    // for a password or a host key on the console cannot open one and fails at once, instead of
    // waiting for an answer on a console nobody sees.
    const DWORD flags = DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT;
    BOOL started = FALSE;
    {
        InheritedEnds ends(inputRead, outputWrite);
        startup.lpAttributeList = ends.Prepare();
        if (startup.lpAttributeList != nullptr && ends.MarkInheritable())
            started =
                ::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info);
    }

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
    if (impl_->process == nullptr) return;
    // A client still running when nobody reads it any more is ended, and waited for so that it is
    // gone (TerminateProcess only starts the end) before its exit code is taken.
    if (!impl_->waited && ::WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(impl_->process, kAbandonedExitCode);
        ::WaitForSingleObject(impl_->process, INFINITE);
    }
    DWORD code = 0;
    if (!impl_->waited && ::GetExitCodeProcess(impl_->process, &code) && code != STILL_ACTIVE) {
        impl_->waited = true;
        impl_->exitCode = code;
    }
    CloseOne(impl_->process);
}

} // namespace platform
