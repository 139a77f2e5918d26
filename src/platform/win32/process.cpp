// Starting the client on Windows: a hidden child started with CreateProcessA, with a hidden console of
// its own or none at all, in a job object of its own, its standard output and standard error on one
// pipe that this process reads overlapped, its standard input on a pipe whose writing end is closed at
// once, and no other handle of this process.
#include "platform/process.h"

#include "platform/progress.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ChildProcess::Impl {
    HANDLE process = nullptr;
    DWORD processId = 0;
    // The job the child was started in, so that whatever it started is ended with it; null where the
    // system would not put it in one (a host whose own job forbids it).
    HANDLE job = nullptr;
    bool ownConsole = false;
    // The server end of the output pipe, opened for overlapped reads, and the event of those reads.
    HANDLE outputRead = nullptr;
    HANDLE readDone = nullptr;
    // The client has ended: what it wrote is in the pipe, and is taken without waiting for more.
    bool clientEnded = false;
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

// Makes the output pipe: a named pipe of one instance, whose server end (this process's reading end)
// is opened for overlapped reads, so that a read can be left when the client ends while an unrelated
// process still holds a copy of the writing end; and the client's writing end, opened as an ordinary
// synchronous handle as a console program expects its standard output. Both are non-inheritable, the
// security descriptor the default one; remote clients are refused. The name is unique in the system
// without any state kept between runs: this process's id, the calling thread's id, the performance
// counter and the attempt. The first instance flag makes the creation fail rather than join a pipe of
// that name that exists already, and the next attempt has another name.
bool CreateOutputPipe(DWORD suggested, HANDLE& readEnd, HANDLE& writeEnd) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        LARGE_INTEGER counter;
        counter.QuadPart = 0;
        ::QueryPerformanceCounter(&counter);
        const std::string name = "\\\\.\\pipe\\corvane-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                 std::to_string(::GetCurrentThreadId()) + "-" +
                                 std::to_string(static_cast<unsigned long long>(counter.QuadPart)) + "-" +
                                 std::to_string(attempt);
        const HANDLE server = ::CreateNamedPipeA(
            name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, suggested,
            suggested, 0, nullptr);
        if (server == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY) continue;
            return false;
        }
        // The one instance is listening; opening it connects it.
        const HANDLE client = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (client == INVALID_HANDLE_VALUE) {
            ::CloseHandle(server);
            return false;
        }
        readEnd = server;
        writeEnd = client;
        return true;
    }
    return false;
}

// The child's two ends, the only handles the child inherits. The system requires every handle in
// PROC_THREAD_ATTRIBUTE_HANDLE_LIST to be inheritable, so they are marked so just for the call that
// starts the child and closed right after it; until then every pipe handle is created non-inheritable.
// The list is what keeps the child from taking anything else: without it a child started with
// bInheritHandles=TRUE takes every inheritable handle of the process, such as the ends that another
// thread's run holds for its own child at that moment. The list cannot shield the two ends from a
// CreateProcess on another thread that asks for every inheritable handle during the same call, and
// Windows offers no way to give a child a handle at creation without it being inheritable here; so
// the reader does not rely on every copy of the output's writing end being closed: it watches the
// client's process as well, and ends the output when the client has ended (ChildProcess::Read).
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

namespace {

thread_local std::string lastSpawnFailure;

// The system's message for `error`, without its line end and final full stop; the file it names (the
// "%1" of messages such as "%1 is not a valid Win32 application") is `program`.
std::string SystemMessage(DWORD error, const std::string& program) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) ::LocalFree(text);
    const std::size_t insert = message.find("%1");
    if (insert != std::string::npos) message.replace(insert, 2, program);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

} // namespace

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::string ChildProcess::LastSpawnFailure() {
    return lastSpawnFailure;
}

ChildProcess::~ChildProcess() {
    // A child nobody waited for is ended, so that none is left running.
    Abandon();
}

ChildProcess::StartError ChildProcess::Start(const std::string& program, const std::string& commandLine,
                                             const std::string& folder, std::size_t pipeSize,
                                             std::unique_ptr<ChildProcess>& child, bool ownConsole) {
    child.reset();
    const DWORD suggested = static_cast<DWORD>(pipeSize);

    // No security attributes: every end is created non-inheritable. The provider's own ends (the
    // output's reading end, the input's writing end) never reach the child, so that the input is at
    // end of file once its writing end is closed below.
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    if (!CreateOutputPipe(suggested, outputRead, outputWrite)) return StartError::OutputPipe;
    // Manual reset, as overlapped reads need: each read resets it when it starts.
    HANDLE readDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (readDone == nullptr) {
        CloseOne(outputRead);
        CloseOne(outputWrite);
        return StartError::OutputPipe;
    }

    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    if (!::CreatePipe(&inputRead, &inputWrite, nullptr, suggested)) {
        CloseOne(readDone);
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
    // waiting for an answer on a console nobody sees. CREATE_NEW_CONSOLE, with the window hidden by
    // SW_HIDE: a console of its own that Interrupt can send Ctrl+C to. Suspended until it is in its
    // job, so that nothing it starts escapes the job.
    const DWORD flags = (ownConsole ? CREATE_NEW_CONSOLE : DETACHED_PROCESS) | CREATE_SUSPENDED |
                        EXTENDED_STARTUPINFO_PRESENT;
    BOOL started = FALSE;
    DWORD spawnError = ERROR_INVALID_PARAMETER;
    {
        InheritedEnds ends(inputRead, outputWrite);
        startup.lpAttributeList = ends.Prepare();
        if (startup.lpAttributeList != nullptr && ends.MarkInheritable())
            started =
                ::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, flags, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info);
        if (!started) spawnError = ::GetLastError();
    }

    // The child holds its own copies now; the input is at end of file once its writer is gone.
    CloseOne(inputWrite);
    CloseOne(inputRead);
    CloseOne(outputWrite);
    if (!started) {
        CloseOne(readDone);
        CloseOne(outputRead);
        lastSpawnFailure = SystemMessage(spawnError, program);
        return StartError::Spawn;
    }
    // The job ends every process in it when its last handle closes, so that no process of a run is
    // left when the run's ChildProcess goes, even if this process ends first.
    HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
    if (job != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
        ZeroMemory(&limits, sizeof limits);
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
            !::AssignProcessToJobObject(job, info.hProcess))
            CloseOne(job);
    }
    ::ResumeThread(info.hThread);
    CloseOne(info.hThread);

    auto impl = std::make_unique<Impl>();
    impl->process = info.hProcess;
    impl->processId = info.dwProcessId;
    impl->job = job;
    impl->ownConsole = ownConsole;
    impl->outputRead = outputRead;
    impl->readDone = readDone;
    child.reset(new ChildProcess(std::move(impl)));
    return StartError::None;
}

namespace {

// How one overlapped read ended.
enum class ReadEnd {
    Data,        // `got` bytes arrived (possibly none, from a zero-byte write)
    NoWriter,    // every writing end is closed and the pipe is empty, or the read failed
    ClientEnded, // the client ended while the read waited; the read was cancelled, nothing arrived
    TimedOut     // nothing arrived within the time given; the read was cancelled
};

// WaitForMultipleObjects on the two handles, or, while a progress window is open on this thread, a
// wait that also answers what other threads and programs send to this thread's windows (a window that
// answered only at its next update would hold up a program that broadcasts to every window). Nothing
// posted to the thread is taken. The answers are WaitForMultipleObjects's.
DWORD WaitForEither(HANDLE (&waits)[2], DWORD wait) {
    if (!progress::ShownOnThisThread()) return ::WaitForMultipleObjects(2, waits, FALSE, wait);
    const ULONGLONG deadline = wait == INFINITE ? 0 : ::GetTickCount64() + wait;
    for (;;) {
        DWORD left = INFINITE;
        if (wait != INFINITE) {
            const ULONGLONG now = ::GetTickCount64();
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        const DWORD woke = ::MsgWaitForMultipleObjects(2, waits, FALSE, left, QS_SENDMESSAGE);
        if (woke != WAIT_OBJECT_0 + 2) return woke;
        MSG message;
        ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// One overlapped read of at most `ask` bytes, finished before it returns: when `process` is given
// and it ends first, the read is cancelled and waited for, so that nothing is written to `buffer`
// after the return. With `process` null it waits for the read alone. With a `wait` other than
// INFINITE, a read that has brought nothing in that many milliseconds is cancelled the same way.
ReadEnd ReadOnce(HANDLE pipe, HANDLE readDone, HANDLE process, char* buffer, DWORD ask, DWORD& got,
                 DWORD wait = INFINITE) {
    got = 0;
    OVERLAPPED overlapped;
    ZeroMemory(&overlapped, sizeof overlapped);
    overlapped.hEvent = readDone;
    bool clientEnded = false;
    bool timedOut = false;
    if (!::ReadFile(pipe, buffer, ask, nullptr, &overlapped)) {
        if (::GetLastError() != ERROR_IO_PENDING) return ReadEnd::NoWriter;
        if (process != nullptr) {
            HANDLE waits[2] = {readDone, process};
            // The read's event comes first: when both are signalled, the bytes that arrived are taken.
            // A wait that fails is taken as the client's end, so that the read cannot hang on it.
            const DWORD woke = WaitForEither(waits, wait);
            if (woke == WAIT_TIMEOUT) {
                timedOut = true;
                ::CancelIo(pipe);
            } else if (woke != WAIT_OBJECT_0) {
                clientEnded = true;
                ::CancelIo(pipe);
            }
        }
    }
    // Waits for the read to be finished: done, or cancelled above (it may still have finished with
    // bytes just before the cancel, and those are kept).
    if (::GetOverlappedResult(pipe, &overlapped, &got, TRUE)) return ReadEnd::Data;
    got = 0;
    if (timedOut) return ReadEnd::TimedOut;
    return clientEnded ? ReadEnd::ClientEnded : ReadEnd::NoWriter;
}

} // namespace

long ChildProcess::ReadPipe(char* buffer, std::size_t size, long waitMs) {
    if (impl_->outputRead == nullptr) return -1;
    if (size == 0) return 0;
    const DWORD ask = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    for (;;) {
        DWORD got = 0;
        if (!impl_->clientEnded) {
            // The output may still grow: wait for bytes, for the last writer to close, or for the
            // client to end. Another process can hold a copy of the writing end (one that another
            // thread started while the client's ends were inheritable); the client's end is what
            // ends its output, not that copy's.
            switch (ReadOnce(impl_->outputRead, impl_->readDone, impl_->process, buffer, ask, got,
                             waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs))) {
            case ReadEnd::Data:
                // A writer may write zero bytes; that is not the end of the output.
                if (got > 0) return static_cast<long>(got);
                if (waitMs >= 0) return 0;
                continue;
            case ReadEnd::TimedOut:
                return 0;
            case ReadEnd::NoWriter:
                break;
            case ReadEnd::ClientEnded:
                impl_->clientEnded = true;
                continue;
            }
        } else {
            // The client has ended, so what it wrote is in the pipe: it is read without waiting for
            // more, and the output ends when nothing is left. When every writing end is closed as
            // well, a read cannot wait either: it takes what is left or reports the end.
            DWORD available = 0;
            DWORD want = 0;
            if (::PeekNamedPipe(impl_->outputRead, nullptr, 0, nullptr, &available, nullptr))
                want = available < ask ? available : ask;
            else if (::GetLastError() == ERROR_BROKEN_PIPE)
                want = ask;
            if (want > 0 &&
                ReadOnce(impl_->outputRead, impl_->readDone, nullptr, buffer, want, got) == ReadEnd::Data &&
                got > 0)
                return static_cast<long>(got);
        }
        // The end of the output: the reading end is closed, and every later read reports the end.
        CloseOne(impl_->outputRead);
        return -1;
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
    // No read is pending here: each Read finishes its read before it returns.
    CloseOne(impl_->outputRead);
    CloseOne(impl_->readDone);
    if (impl_->process == nullptr) return;
    // A client still running when nobody reads it any more is ended, and waited for so that it is
    // gone (TerminateProcess only starts the end) before its exit code is taken.
    if (!impl_->waited && ::WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT) {
        Kill();
        ::WaitForSingleObject(impl_->process, INFINITE);
    }
    DWORD code = 0;
    if (!impl_->waited && ::GetExitCodeProcess(impl_->process, &code) && code != STILL_ACTIVE) {
        impl_->waited = true;
        impl_->exitCode = code;
    }
    CloseOne(impl_->process);
    // The last handle of the job: anything the child started that is still running ends with it.
    CloseOne(impl_->job);
}

namespace {

// Until when (GetTickCount64) this process swallows a Ctrl+C: the one it sends to a child's console
// reaches every process attached to that console, this one too while it is attached, and the
// default handling of a process would end it. The handler runs on a thread of its own, so the time is
// read and written whole (on 32-bit Windows a plain 64-bit value could be read half written).
std::atomic<ULONGLONG> swallowCtrlCUntil{0};

BOOL WINAPI SwallowOwnCtrlC(DWORD event) {
    return event == CTRL_C_EVENT && ::GetTickCount64() < swallowCtrlCUntil.load();
}

// Attaching to another console is a state of the whole process: one send at a time.
SRWLOCK consoleSend = SRWLOCK_INIT;

class OneSend {
  public:
    OneSend() { ::AcquireSRWLockExclusive(&consoleSend); }
    ~OneSend() { ::ReleaseSRWLockExclusive(&consoleSend); }
    OneSend(const OneSend&) = delete;
    OneSend& operator=(const OneSend&) = delete;
};

} // namespace

bool ChildProcess::Interrupt() {
    if (!impl_->ownConsole || impl_->process == nullptr || impl_->waited) return false;
    const OneSend one;
    static const bool handlerAdded = ::SetConsoleCtrlHandler(SwallowOwnCtrlC, TRUE) != FALSE;
    if (!handlerAdded) return false;
    // A process with a console of its own (a console host) cannot attach to the child's: AttachConsole
    // fails, and nothing is sent. An IDE has none.
    if (!::AttachConsole(impl_->processId)) return false;
    swallowCtrlCUntil.store(::GetTickCount64() + 5000);
    const bool sent = ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
    ::FreeConsole();
    return sent;
}

bool ChildProcess::Ended(unsigned waitMs) {
    if (impl_->waited) return true;
    if (impl_->process == nullptr) return false;
    return ::WaitForSingleObject(impl_->process, waitMs) == WAIT_OBJECT_0;
}

void ChildProcess::Kill() {
    if (impl_->process == nullptr || impl_->waited) return;
    // The job holds the child and everything it started (a remote shell); without one, the child.
    if (impl_->job != nullptr)
        ::TerminateJobObject(impl_->job, kAbandonedExitCode);
    else if (::WaitForSingleObject(impl_->process, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(impl_->process, kAbandonedExitCode);
}

int ChildProcess::EndSignal() const {
    return 0;
}

} // namespace platform
