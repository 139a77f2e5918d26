// Starting the client on POSIX: the Windows-form command line is split by the C run-time's rules and
// the program is started with posix_spawn, its standard output and standard error on one pipe, its
// standard input on /dev/null, in the given folder.
#include "platform/process.h"

#include "platform/files.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {

struct ChildProcess::Impl {
    pid_t pid = -1;
    int readFd = -1;
    bool waited = false;
    std::uint32_t exitCode = 0;
    int endSignal = 0;
};

namespace {

thread_local std::string lastSpawnFailure;

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The exit code of a child from its wait status, a child ended by a signal reported the way shells do.
// False for a status that is neither.
bool ExitCodeOf(int status, std::uint32_t& exitCode, int& endSignal) {
    endSignal = 0;
    if (WIFEXITED(status)) {
        exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
        return true;
    }
    if (WIFSIGNALED(status)) {
        endSignal = WTERMSIG(status);
        exitCode = 128u + static_cast<std::uint32_t>(endSignal);
        return true;
    }
    return false;
}

// Moves a descriptor to 3 or above (keeping it close-on-exec), so that the child's dup2 onto 0, 1 or 2
// always makes a fresh descriptor without that flag and never overwrites one it still needs.
bool MoveAboveStandard(int& fd) {
    if (fd > 2) return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
    return moved >= 0;
}

// A path without a folder part, or a relative one, names a file relative to this process's current
// folder; the child changes folder before the program is loaded, so such a path is made absolute first.
std::string ProgramPath(const std::string& program) {
    if (program.empty() || program[0] == '/') return program;
    std::string cwd = CurrentFolder();
    if (cwd.empty()) return program;
    if (cwd.back() != '/') cwd += '/';
    return cwd + program;
}

class SpawnSetup {
  public:
    SpawnSetup() {
        actionsOk_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        attrOk_ = ::posix_spawnattr_init(&attr_) == 0;
    }
    ~SpawnSetup() {
        if (actionsOk_) ::posix_spawn_file_actions_destroy(&actions_);
        if (attrOk_) ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool Prepare(const std::string& folder, int inputFd, int outputFd) {
        if (!actionsOk_ || !attrOk_) return false;
        if (!folder.empty() && ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()) != 0)
            return false;
        if (::posix_spawn_file_actions_adddup2(&actions_, inputFd, 0) != 0 ||
            ::posix_spawn_file_actions_adddup2(&actions_, outputFd, 1) != 0 ||
            ::posix_spawn_file_actions_adddup2(&actions_, outputFd, 2) != 0)
            return false;
        // The child starts with no blocked signals and with the default action for SIGPIPE whatever the
        // host set, so that a client whose reader has gone away ends instead of writing for ever.
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        // A process group of its own (its id is the child's pid): a cancel reaches the client and the
        // remote shell it starts, and nothing else; a Ctrl+C typed at the host's terminal does not
        // reach the client behind the provider's back.
        return ::posix_spawnattr_setsigmask(&attr_, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
               ::posix_spawnattr_setpgroup(&attr_, 0) == 0 &&
               ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP) == 0;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attr_; }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attr_{};
    bool actionsOk_ = false;
    bool attrOk_ = false;
};

} // namespace

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::string ChildProcess::LastSpawnFailure() {
    return lastSpawnFailure;
}

ChildProcess::~ChildProcess() {
    // A child nobody waited for is ended and reaped, so that none is left running or as a zombie.
    Abandon();
}

ChildProcess::StartError ChildProcess::Start(const std::string& program, const std::string& commandLine,
                                             const std::string& folder, std::size_t pipeSize,
                                             std::unique_ptr<ChildProcess>& child, bool) {
    child.reset();
    // A pipe on Linux holds at least a page and grows on its own; the suggested size is only a hint on
    // Windows too, so the system's default is kept.
    (void)pipeSize;

    // Every descriptor is close-on-exec: the child gets only the ends it is given as 0, 1 and 2.
    int output[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0) return StartError::OutputPipe;
    if (!MoveAboveStandard(output[0]) || !MoveAboveStandard(output[1])) {
        CloseFd(output[0]);
        CloseFd(output[1]);
        return StartError::OutputPipe;
    }

    // The input is at end of file at once, so a client that asks for a password or a message fails
    // instead of waiting for ever.
    int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0 || !MoveAboveStandard(input)) {
        CloseFd(input);
        CloseFd(output[0]);
        CloseFd(output[1]);
        return StartError::InputPipe;
    }

    const std::string path = ProgramPath(program);
    std::vector<std::string> args = SplitCommandLine(commandLine);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawnError = EINVAL;
    {
        SpawnSetup setup;
        if (!path.empty() && setup.Prepare(folder, input, output[1]))
            spawnError =
                ::posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attributes(), argv.data(), environ);
    }
    CloseFd(input);
    CloseFd(output[1]);
    if (spawnError != 0) {
        CloseFd(output[0]);
        lastSpawnFailure = std::generic_category().message(spawnError);
        return StartError::Spawn;
    }

    auto impl = std::make_unique<Impl>();
    impl->pid = pid;
    impl->readFd = output[0];
    child.reset(new ChildProcess(std::move(impl)));
    return StartError::None;
}

long ChildProcess::ReadPipe(char* buffer, std::size_t size, long waitMs) {
    if (impl_->readFd < 0) return -1;
    if (size == 0) return 0;
    if (size > static_cast<std::size_t>(LONG_MAX)) size = static_cast<std::size_t>(LONG_MAX);
    if (waitMs >= 0) {
        pollfd ready{impl_->readFd, POLLIN, 0};
        const int timeout = waitMs > INT_MAX ? INT_MAX : static_cast<int>(waitMs);
        int polled;
        do {
            polled = ::poll(&ready, 1, timeout);
        } while (polled < 0 && errno == EINTR);
        // Nothing yet: the read below would wait. A hang-up or an error is read to find the end.
        if (polled == 0) return 0;
    }
    for (;;) {
        const ssize_t got = ::read(impl_->readFd, buffer, size);
        if (got > 0) return static_cast<long>(got);
        if (got < 0 && errno == EINTR) continue;
        return -1;
    }
}

bool ChildProcess::Wait(std::uint32_t& exitCode) {
    if (impl_->waited) {
        exitCode = impl_->exitCode;
        return true;
    }
    if (impl_->pid <= 0) return false;
    // Once the child has ended (still unreaped, so its group id stays its own), whatever it started
    // and left running in its group is ended too: a remote shell whose client was killed would
    // otherwise live on with nobody to read it.
    siginfo_t info{};
    int ended;
    do {
        ended = ::waitid(P_PID, static_cast<id_t>(impl_->pid), &info, WEXITED | WNOWAIT);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) ::kill(-impl_->pid, SIGKILL);
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(impl_->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done != impl_->pid) return false;
    if (!ExitCodeOf(status, impl_->exitCode, impl_->endSignal)) return false;
    impl_->waited = true;
    exitCode = impl_->exitCode;
    return true;
}

void ChildProcess::Abandon() {
    CloseFd(impl_->readFd);
    if (impl_->pid <= 0 || impl_->waited) return;
    // The pid is still this child's (it has not been reaped), so the signal cannot reach another
    // process; SIGKILL ends it and its group whatever they are doing, and the wait returns at once.
    Kill();
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(impl_->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done == impl_->pid && ExitCodeOf(status, impl_->exitCode, impl_->endSignal)) impl_->waited = true;
    // Reaped now (or by the system, when the host ignores SIGCHLD): the pid may belong to another
    // process from here on and is never used again.
    impl_->pid = -1;
}

bool ChildProcess::Interrupt() {
    if (impl_->pid <= 0 || impl_->waited) return false;
    // Not reaped yet, so the group id is still the child's, even when the child itself has ended.
    return ::kill(-impl_->pid, SIGINT) == 0;
}

bool ChildProcess::Ended(unsigned waitMs) {
    if (impl_->waited) return true;
    if (impl_->pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // WNOWAIT leaves the child unreaped: its pid and group id cannot be taken by another process
        // while Kill may still send to them.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(impl_->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == impl_->pid)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(10 * 1000);
    }
}

void ChildProcess::Kill() {
    if (impl_->pid <= 0 || impl_->waited) return;
    // The group first (a remote shell the client started, a process it left behind), then the child
    // itself in case it could not be put in a group of its own.
    ::kill(-impl_->pid, SIGKILL);
    ::kill(impl_->pid, SIGKILL);
}

int ChildProcess::EndSignal() const {
    return impl_->waited ? impl_->endSignal : 0;
}

} // namespace platform
