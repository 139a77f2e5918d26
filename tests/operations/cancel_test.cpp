// Cancel, waits the user can see, and a client that dies, end to end through the exports with the real
// client on every root kind. Each fault is made to happen: a stale #cvs.lock folder in the repository
// (the lock a killed client leaves), a :pserver: root whose listener accepts and never answers, the
// client killed with SIGKILL in the middle of a Get and of a check-in of a few hundred files. After each,
// the user's files are compared byte for byte with what they were (or with what the client left
// consistent), no process of the client is left, and the next operation runs. How long each cancel
// took is printed, never asserted as a speed.
#include "operations_fixture.h"

#include "fixtures/fault_support.h"
#include "platform/progress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- the processes of the test process ----------------------------------------------------------

struct ProcessInfo {
    int pid = 0;
    int parent = 0;
    int group = 0;
    std::string name;
};

std::vector<ProcessInfo> AllProcesses() {
    std::vector<ProcessInfo> all;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        ProcessInfo info;
        info.pid = std::stoi(pid);
        info.name = stat.substr(open + 1, close - open - 1);
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        rest >> state >> info.parent >> info.group;
        if (state == "Z" || state == "X") continue; // ended, only not yet reaped by its parent
        all.push_back(info);
    }
    return all;
}

// The process groups of the clients the provider runs now: its children are the client runs, each
// the leader of a group of its own, and the test's servers (sshd, socat), which are not.
std::set<int> ClientGroups() {
    std::set<int> groups;
    for (const ProcessInfo& p : AllProcesses())
        if (p.parent == getpid() && p.name != "sshd" && p.name != "socat") groups.insert(p.group);
    return groups;
}

// The processes still alive in any of `groups`, for a failure message; empty when none is.
std::string AliveIn(const std::set<int>& groups) {
    std::string alive;
    for (const ProcessInfo& p : AllProcesses())
        if (groups.count(p.group) != 0) alive += std::to_string(p.pid) + " " + p.name + "\n";
    return alive;
}

// The processes of `groups` that are still alive after up to 30 seconds: a process sent SIGKILL ends as
// soon as the system next schedules it, not at the moment the signal is sent.
std::string LeftIn(const std::set<int>& groups) {
    std::string alive = AliveIn(groups);
    for (int i = 0; i < 300 && !alive.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        alive = AliveIn(groups);
    }
    return alive;
}

// Kills with SIGKILL each process named "cvs" of the provider's client runs now (the client itself,
// not the wrapper around it or the remote shell it started): the client dies as a crashed or killed
// one does. The number of processes killed.
int KillClients() {
    const std::set<int> groups = ClientGroups();
    int killed = 0;
    for (const ProcessInfo& p : AllProcesses())
        if (groups.count(p.group) != 0 && p.name == "cvs" && kill(p.pid, SIGKILL) == 0) ++killed;
    return killed;
}

// --- an IDE with cancel mode --------------------------------------------------------------------

// What the IDE's text-out function sees, and when it answers cancel. One at a time: the text-out
// function has no user value of its own.
struct CancellingIde {
    // Answers SCC_MSG_RTN_CANCEL to the DOCANCEL polls once `ready` says so and at least `polls`
    // polls have come, from then on to every call. Never answers cancel without a rule.
    std::function<bool(const CancellingIde&)> ready;
    int polls = 4;
    // Called for each information line (a progress line), before the answer.
    std::function<void(const std::string&)> onInfo;

    std::vector<LONG> kinds; // every call, in order
    std::vector<std::string> texts;
    int docancel = 0;
    bool cancelled = false;
    Clock::time_point cancelledAt;
    std::set<int> groupsAtCancel;

    bool Saw(LONG kind, const std::string& words) const {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind && texts[i].find(words) != std::string::npos) return true;
        return false;
    }
    int Count(LONG kind) const { return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind)); }
};

CancellingIde* currentIde = nullptr;

LONG CancellingTextOut(LPSTR text, LONG kind) {
    RecordTextOut(text, kind);
    CancellingIde& ide = *currentIde;
    ide.kinds.push_back(kind);
    ide.texts.emplace_back(text != nullptr ? text : "");
    if (kind == SCC_MSG_INFO && ide.onInfo) ide.onInfo(ide.texts.back());
    if (kind == SCC_MSG_DOCANCEL) ++ide.docancel;
    if (ide.cancelled) return SCC_MSG_RTN_CANCEL;
    if (kind == SCC_MSG_DOCANCEL && ide.ready && ide.docancel >= ide.polls && ide.ready(ide)) {
        ide.cancelled = true;
        ide.cancelledAt = Clock::now();
        ide.groupsAtCancel = ClientGroups();
        return SCC_MSG_RTN_CANCEL;
    }
    return SCC_MSG_RTN_OK;
}

// A text of about `size` bytes, its lines marked with `tag`.
std::string LongText(const std::string& tag, std::size_t size = 8 * 1024) {
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += tag + ", line " + std::to_string(line) + "\n";
    return text;
}

class CancelTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        currentIde = &ide_;
    }
    void TearDown() override {
        currentIde = nullptr;
        OperationsTest::TearDown();
    }

    // The IDE says it handles cancel, and its text-out function is the cancelling one.
    void UseCancelMode() {
        ASSERT_EQ(SCC_OK, SccSetOption(context_, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
        Context().textOutCallback = &CancellingTextOut;
    }

    SCCRTN Get(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
        });
    }

    std::vector<std::string> Paths(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(Path(name));
        return paths;
    }

    // The user's files (everything but the CVS folders) as they are now.
    Snapshot UserFilesNow() const { return UserFiles(TakeSnapshot(workDir_)); }

    // The start, poll and stop calls of cancel mode frame each run: DOCANCEL only between a
    // STARTCANCEL and its STOPCANCEL, every STARTCANCEL stopped.
    void ExpectFramedPolls() const {
        bool inRun = false;
        for (const LONG kind : ide_.kinds) {
            if (kind == SCC_MSG_STARTCANCEL) {
                EXPECT_FALSE(inRun) << "a run started inside another";
                inRun = true;
            } else if (kind == SCC_MSG_STOPCANCEL) {
                EXPECT_TRUE(inRun) << "STOPCANCEL without its STARTCANCEL";
                inRun = false;
            } else if (kind == SCC_MSG_DOCANCEL) {
                EXPECT_TRUE(inRun) << "DOCANCEL outside a run";
            }
        }
        EXPECT_FALSE(inRun) << "the last run was never stopped";
    }

    // The call answered cancel, said so in exactly one line, and left no process of the client.
    void ExpectCancelled(SCCRTN code, const std::string& what) {
        ASSERT_TRUE(ide_.cancelled) << "the IDE never answered cancel";
        const double took = std::chrono::duration<double>(Clock::now() - ide_.cancelledAt).count();
        std::cout << "      " << what << ": cancel answered " << code << ", " << took
                  << " s after the IDE's cancel (" << ide_.docancel << " DOCANCEL polls in all)" << std::endl;
        EXPECT_EQ(SCC_I_OPERATIONCANCELED, code);
        int told = 0;
        for (const std::string& text : ide_.texts)
            if (text.find("The operation was cancelled") != std::string::npos) ++told;
        EXPECT_EQ(1, told) << "the cancel is told in one text-out line";
        ExpectFramedPolls();
        EXPECT_FALSE(ide_.groupsAtCancel.empty()) << "no client was running when the IDE cancelled";
        EXPECT_EQ("", LeftIn(ide_.groupsAtCancel)) << "processes of the cancelled client are left";
    }

    // Another user changes the files (relative name -> text) and commits them in one go.
    void OthersCommit(const std::map<std::string, std::string>& files) {
        const std::string other = OtherCheckout(module_, "others");
        for (const auto& [name, text] : files)
            WriteFile(other + "/" + name, text);
        ASSERT_EQ(0, Cvs(other, "commit -m theirs"));
    }

    CancellingIde ide_;
};

// --- a stale lock in the repository, cancelled through the IDE's cancel mode --------------------

enum class LockedCall { Get, Checkin, History };

std::string LockedCallName(LockedCall call) {
    switch (call) {
    case LockedCall::Get:
        return "Get";
    case LockedCall::Checkin:
        return "Checkin";
    case LockedCall::History:
        return "History";
    }
    return "";
}

class StaleLockCancel : public OnEveryRootWith<CancelTest, LockedCall> {};

TEST_P(StaleLockCancel, TellsTheLockAtOnceStopsTheClientAndLeavesEveryFileAsItWas) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}, {"c.txt", "c1\n"}});
    const std::vector<std::string> paths = Paths({"a.txt", "b.txt", "c.txt"});
    // The user works on a.txt and b.txt; another user has changed c.txt since.
    ASSERT_EQ(SCC_OK, Checkout({paths[0], paths[1]}));
    const std::string editA = "a1\nmy edit of a\n", editB = "b1\nmy edit of b\n";
    Edit("a.txt", editA);
    Edit("b.txt", editB);
    CommitAsOther("c.txt", "c1\ntheirs\n");
    const Snapshot before = UserFilesNow();

    // A client killed earlier left its lock folder in the module's folder of the repository.
    const std::string lockedFolder = repository_ + "/" + module_;
    ASSERT_TRUE(fs::create_directory(lockedFolder + "/#cvs.lock"));

    UseCancelMode();
    // The IDE's user presses Cancel once the wait has been told and a second has gone by.
    ide_.ready = [&](const CancellingIde& ide) {
        return ide.Saw(SCC_MSG_WARNING, lockedFolder) || ide.docancel > 120;
    };
    ui::Headless::Instance().PushAnswer(ui::kIdOk); // an update offered after a failed check-in
    SCCRTN code = SCC_OK;
    const Clock::time_point start = Clock::now();
    switch (Case()) {
    case LockedCall::Get:
        code = Get(paths);
        break;
    case LockedCall::Checkin:
        code = Checkin({paths[0], paths[1]}, "mine");
        break;
    case LockedCall::History:
        code = History({paths[0]});
        break;
    }
    std::cout << "      the call took " << SecondsSince(start) << " s in all" << std::endl;
    ExpectCancelled(code, LockedCallName(Case()));
    // The wait was told as a warning with the lock's folder, while the client waited.
    EXPECT_TRUE(ide_.Saw(SCC_MSG_WARNING, "'s lock in the repository folder " + lockedFolder));
    // Asked to stop, the client stopped of itself: it removed its own locks, nothing is left to tell.
    EXPECT_TRUE(ide_.Saw(SCC_MSG_WARNING, "The operation was cancelled; the CVS client stopped"));
    // The client printed the wait once and then nothing for 30 seconds: the polls came anyway.
    EXPECT_GE(ide_.docancel, ide_.polls);
    // No update is offered after a cancelled check-in: the answer waiting for it is still there.
    EXPECT_EQ(1u, ui::Headless::Instance().Pending());
    ui::Headless::Instance().Reset();

    // Byte for byte, mode for mode, the user's files are as they were: the set-aside copies are back,
    // checked-out files are still writable, nothing was added.
    EXPECT_EQ("", Differences(before, UserFilesNow()));
    EXPECT_FALSE(IsReadOnly(paths[0]));
    EXPECT_TRUE(IsReadOnly(paths[2]));

    // The administrator removes the stale lock; the same call then works.
    ASSERT_TRUE(fs::remove(lockedFolder + "/#cvs.lock"));
    ide_ = CancellingIde();
    switch (Case()) {
    case LockedCall::Get:
        ASSERT_EQ(SCC_OK, Get(paths));
        EXPECT_EQ("c1\ntheirs\n", ReadFile(paths[2]));
        // The edits the user had are kept beside the files Get replaced.
        for (const auto& [name, edit] :
             {std::pair<std::string, std::string>{"a.txt", editA}, {"b.txt", editB}}) {
            bool kept = ReadFile(Path(name)) == edit;
            for (const auto& [copy, bytes] : KeptCopies(Path(name)))
                kept = kept || bytes == edit;
            EXPECT_TRUE(kept) << "the edit of " << name << " is lost";
        }
        break;
    case LockedCall::Checkin:
        ASSERT_EQ(SCC_OK, Checkin({paths[0], paths[1]}, "mine"));
        EXPECT_EQ(editA, RepositoryText("a.txt"));
        EXPECT_EQ(editB, RepositoryText("b.txt"));
        break;
    case LockedCall::History:
        EXPECT_EQ(SCC_OK, History({paths[0]}));
        break;
    }
    ExpectFramedPolls();
    EXPECT_GT(ide_.Count(SCC_MSG_STARTCANCEL), 0);
}

INSTANTIATE_TEST_SUITE_P(Roots, StaleLockCancel,
                         ::testing::Combine(EveryRoot(),
                                            ::testing::Values(LockedCall::Get, LockedCall::Checkin,
                                                              LockedCall::History)),
                         RootAndCaseName<LockedCall>(LockedCallName));

// A client that does not stop when asked (a wrapper around cvs that ignores SIGINT and then hangs, its
// output still open) is ended with everything of it once the grace period is over, and the user is
// told where to look for a lock it may have left in the local repository.
class DeafClientCancel : public OnEveryRoot<CancelTest> {};

TEST_P(DeafClientCancel, IsEndedAfterTheGracePeriodAndTheUserIsToldWhereALockMayBeLeft) {
    MakeProject({{"a.txt", "a1\n"}});
    ASSERT_EQ(SCC_OK, Checkout({Path("a.txt")}));
    Edit("a.txt", "a1\nmine\n");
    const Snapshot before = UserFilesNow();
    const std::string lockedFolder = repository_ + "/" + module_;
    ASSERT_TRUE(fs::create_directory(lockedFolder + "/#cvs.lock"));
    const std::string client = Context().cvsExecutable;
    const std::string deaf = scratch_.Sub("deaf-cvs");
    WriteFile(deaf,
              "#!/bin/sh\ntrap '' INT\n" + ShellQuote(Context().cvsExecutable) + " \"$@\"\nsleep 600\n");
    ASSERT_EQ(0, chmod(deaf.c_str(), 0755));
    Context().cvsExecutable = deaf;

    UseCancelMode();
    ide_.ready = [&](const CancellingIde& ide) {
        return ide.Saw(SCC_MSG_WARNING, lockedFolder) || ide.docancel > 120;
    };
    const SCCRTN code = Checkin({Path("a.txt")}, "mine");
    ExpectCancelled(code, "Checkin with a client that does not stop when asked");
    EXPECT_TRUE(ide_.Saw(SCC_MSG_WARNING, "did not stop within"));
    EXPECT_TRUE(ide_.Saw(SCC_MSG_WARNING, "may have left a lock in the repository: look for #cvs.lock, "
                                          "#cvs.rfl.* or #cvs.wfl.* in " +
                                              lockedFolder));
    EXPECT_EQ("", Differences(before, UserFilesNow()));

    ClearStaleLocks(repository_);
    ide_ = CancellingIde();
    Context().cvsExecutable = client;
    ASSERT_EQ(SCC_OK, Checkin({Path("a.txt")}, "mine"));
    EXPECT_EQ("a1\nmine\n", RepositoryText("a.txt"));
}

INSTANTIATE_TEST_SUITE_P(Roots, DeafClientCancel,
                         ::testing::Values(Setup{RootKind::Local, TestClient::StandIn},
                                           Setup{RootKind::Local, TestClient::Gnu}),
                         RootParamName);

// --- cancel mode when nothing is cancelled, and without it ---------------------------------------

class CancelModeTest : public CancelTest {};

TEST_F(CancelModeTest, FramesEachRunWhenTheIdeHasItAndSendsNothingOfItWithout) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}});
    const std::vector<std::string> paths = Paths({"a.txt", "b.txt"});
    UseCancelMode();
    ASSERT_EQ(SCC_OK, Get(paths));
    EXPECT_GT(ide_.Count(SCC_MSG_STARTCANCEL), 0);
    EXPECT_EQ(ide_.Count(SCC_MSG_STARTCANCEL), ide_.Count(SCC_MSG_STOPCANCEL));
    ExpectFramedPolls();

    // The IDE takes its cancel mode back: no start, poll or stop call is sent any more.
    ASSERT_EQ(SCC_OK, SccSetOption(context_, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_NO));
    ide_ = CancellingIde();
    ASSERT_EQ(SCC_OK, Checkout(paths));
    Edit("a.txt", "a1\nmine\n");
    ASSERT_EQ(SCC_OK, Checkin({paths[0]}, "mine"));
    for (const LONG kind : {SCC_MSG_STARTCANCEL, SCC_MSG_DOCANCEL, SCC_MSG_STOPCANCEL})
        EXPECT_EQ(0, ide_.Count(kind)) << kind;
}

TEST_F(CancelModeTest, ALockWaitIsToldWithoutCancelModeAndTheCallEndsOnceTheLockIsGone) {
    MakeProject({{"a.txt", "a1\n"}});
    const std::string lock = repository_ + "/" + module_ + "/#cvs.lock";
    ASSERT_TRUE(fs::create_directory(lock));
    // Without cancel mode the user cannot stop the wait; the lock's owner ends it, and the warning
    // came as soon as the client said it waits (before the lock went).
    Context().textOutCallback = &CancellingTextOut;
    bool removed = false;
    std::thread owner([&] {
        for (int i = 0; i < 300 && !currentIde->Saw(SCC_MSG_WARNING, "#cvs.lock"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        removed = currentIde->Saw(SCC_MSG_WARNING, "#cvs.lock");
        fs::remove(lock);
    });
    const SCCRTN code = Get({Path("a.txt")});
    owner.join();
    EXPECT_TRUE(removed) << "no lock warning came while the client waited";
    EXPECT_EQ(SCC_OK, code);
    EXPECT_EQ(0, ide_.Count(SCC_MSG_DOCANCEL));
}

// --- the provider's own progress window, for an IDE without cancel mode -------------------------

class OwnWindowCancel : public OnEveryRoot<CancelTest> {
  protected:
    void TearDown() override {
        platform::progress::Headless::OfThisThread() = platform::progress::Headless();
        CancelTest::TearDown();
    }
};

TEST_P(OwnWindowCancel, ShowsOnceARunTakesASecondAndItsCancelStopsTheClient) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}});
    const std::vector<std::string> paths = Paths({"a.txt", "b.txt"});
    ASSERT_EQ(SCC_OK, Checkout({paths[0]}));
    Edit("a.txt", "a1\nmy edit\n");
    const Snapshot before = UserFilesNow();
    const std::string lockedFolder = repository_ + "/" + module_;
    ASSERT_TRUE(fs::create_directory(lockedFolder + "/#cvs.lock"));

    // The IDE has no cancel mode; the user presses the window's Cancel once it has shown the wait.
    Context().textOutCallback = &CancellingTextOut;
    platform::progress::Headless& window = platform::progress::Headless::OfThisThread();
    window = platform::progress::Headless();
    Clock::time_point pressedAt;
    std::set<int> groupsAtPress;
    window.press = [&](const platform::progress::Headless& shown) {
        if (shown.lastLine.find("waiting for") == std::string::npos && shown.elapsedMs < 30000) return false;
        pressedAt = Clock::now();
        groupsAtPress = ClientGroups();
        return true;
    };
    const SCCRTN code = Get(paths);
    const double took = SecondsSince(pressedAt);
    std::cout << "      Get cancelled through the progress window: answered " << code << ", " << took
              << " s after Cancel" << std::endl;

    EXPECT_EQ(SCC_I_OPERATIONCANCELED, code);
    EXPECT_EQ(1, window.opened);
    EXPECT_EQ(1, window.closed);
    EXPECT_FALSE(window.open) << "the window stays after the run";
    EXPECT_EQ("Get Latest Version", window.operation);
    EXPECT_EQ(static_cast<void*>(Owner()), window.owner);
    EXPECT_GE(window.elapsedMs, platform::progress::kShowAfterMs);
    EXPECT_NE(std::string::npos, window.lastLine.find("waiting for")) << window.lastLine;
    EXPECT_FALSE(groupsAtPress.empty()) << "no client was running when Cancel was pressed";
    EXPECT_EQ("", LeftIn(groupsAtPress)) << "processes of the cancelled client are left";
    EXPECT_TRUE(ide_.Saw(SCC_MSG_WARNING, "The operation was cancelled; the CVS client stopped"));
    EXPECT_EQ(0, ide_.Count(SCC_MSG_STARTCANCEL)) << "cancel mode's calls sent to an IDE without it";
    EXPECT_EQ("", Differences(before, UserFilesNow()));

    ASSERT_TRUE(fs::remove(lockedFolder + "/#cvs.lock"));
    window.press = nullptr;
    EXPECT_EQ(SCC_OK, Get(paths));
    EXPECT_FALSE(window.open);
}

INSTANTIATE_TEST_SUITE_P(Roots, OwnWindowCancel, EveryRoot(), RootParamName);

TEST(ProgressWindowText, ElapsedTimeIsMinutesAndSecondsAndHoursOnceThereAreAny) {
    EXPECT_EQ("Elapsed: 0:00", platform::progress::ElapsedText(999));
    EXPECT_EQ("Elapsed: 0:07", platform::progress::ElapsedText(7400));
    EXPECT_EQ("Elapsed: 12:05", platform::progress::ElapsedText(725000));
    EXPECT_EQ("Elapsed: 1:02:03", platform::progress::ElapsedText(3723000));
}

// --- a server that accepts and never answers ----------------------------------------------------

// A listener of the test's own on 127.0.0.1: it accepts every connection and never sends a byte.
class StalledServer {
  public:
    StalledServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 8) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            while (!stop_) {
                const int connection = accept(fd_, nullptr, nullptr);
                if (connection >= 0) accepted_.push_back(connection);
            }
        });
    }
    ~StalledServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        if (acceptor_.joinable()) acceptor_.join();
        close(fd_);
        for (const int connection : accepted_)
            close(connection);
    }
    int port() const { return port_; }
    std::size_t Accepted() const { return accepted_.size(); }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<int> accepted_;
};

class StalledServerCancel : public OnEveryRoot<CancelTest> {};

TEST_P(StalledServerCancel, ACancelledGetStopsTheClientAndTheNextGetThroughTheRealServerWorks) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}});
    const std::vector<std::string> paths = Paths({"a.txt", "b.txt"});
    ASSERT_EQ(SCC_OK, Checkout({paths[0]}));
    Edit("a.txt", "a1\nmy edit\n");
    CommitAsOther("b.txt", "b1\ntheirs\n");
    const Snapshot before = UserFilesNow();

    StalledServer stalled;
    ASSERT_NE(0, stalled.port());
    const std::string realRoot = Context().cvsRoot;
    Context().cvsRoot = ":pserver:corvane@127.0.0.1:" + std::to_string(stalled.port()) + repository_;
    UseCancelMode();
    ide_.polls = 8; // two seconds of nothing
    ide_.ready = [](const CancellingIde&) { return true; };
    // Called without the descriptor check: the test's own listener opens one for each connection.
    std::vector<LPCSTR> names = Names(paths);
    const SCCRTN code = SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
    ExpectCancelled(code, "Get from a stalled server");
    EXPECT_GE(stalled.Accepted(), 1u) << "the client never reached the stalled server";
    EXPECT_EQ("", Differences(before, UserFilesNow()));
    EXPECT_FALSE(IsReadOnly(paths[0]));

    Context().cvsRoot = realRoot;
    ide_ = CancellingIde();
    ASSERT_EQ(SCC_OK, Get({paths[1]}));
    EXPECT_EQ("b1\ntheirs\n", ReadFile(paths[1]));
    EXPECT_EQ("a1\nmy edit\n", ReadFile(paths[0]));
}

INSTANTIATE_TEST_SUITE_P(Roots, StalledServerCancel,
                         ::testing::Values(Setup{RootKind::Pserver, TestClient::StandIn},
                                           Setup{RootKind::Pserver, TestClient::Gnu}),
                         RootParamName);

// --- the client killed with SIGKILL, or cancelled at a progress line, in the middle of a long run --

enum class KilledCall { Get, Checkin };
// What stops the run: the client killed with SIGKILL, or the IDE's cancel answered to a progress line.
enum class Stop { Killed, Cancelled };
struct LongRun {
    KilledCall call;
    Stop stop;
};

std::string LongRunName(const LongRun& run) {
    return std::string(run.call == KilledCall::Get ? "Get" : "Checkin") +
           (run.stop == Stop::Killed ? "_Killed" : "_CancelledAtAProgressLine");
}

class KilledClient : public OnEveryRootWith<CancelTest, LongRun> {
  protected:
    KilledCall Call() const { return Case().call; }
};

TEST_P(KilledClient, AnswersWhatStoppedTheRunAndLeavesTheWorkingCopyConsistent) {
    constexpr int kFiles = 300;
    std::map<std::string, std::string> files, theirs;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%d/f%03d.txt", i % 3, i);
        names.push_back(name);
        files[name] = "first text of " + std::string(name) + "\n";
        theirs[name] = LongText(std::string(name) + ", their revision", 2048);
    }
    MakeProject(files);
    const std::vector<std::string> paths = Paths(names);
    std::map<std::string, std::string> edits;
    if (Call() == KilledCall::Get) {
        // The user works on three of the files; another user has changed every file since.
        for (const int i : {0, 150, 299}) {
            ASSERT_EQ(SCC_OK, Checkout({paths[i]}));
            edits[names[i]] = "my edit of " + names[i] + "\n";
            Edit(names[i], edits[names[i]]);
        }
        OthersCommit(theirs);
    } else {
        ASSERT_EQ(SCC_OK, Checkout(paths));
        for (const std::string& name : names) {
            edits[name] = LongText("my edit of " + name, 2048);
            Edit(name, edits[name]);
        }
    }

    // The client is killed once it has told of its first few files: early enough that it is still at
    // work on the rest (its lines wait in the pipe for the provider's reads, and a loaded machine can
    // let a client write hundreds of them before the provider reads the first).
    constexpr int kKillAtLine = 3;
    int progress = 0, killed = 0;
    std::string lastWords;
    Clock::time_point killedAt;
    std::set<int> groups;
    const bool kill = Case().stop == Stop::Killed;
    ide_.onInfo = [&](const std::string& line) {
        if (killed != 0) return;
        lastWords = line;
        if (++progress < kKillAtLine) return;
        groups = ClientGroups();
        killedAt = Clock::now();
        if (kill) {
            killed = KillClients();
        } else {
            // This very line is answered with cancel.
            killed = 1;
            ide_.cancelled = true;
            ide_.cancelledAt = killedAt;
            ide_.groupsAtCancel = groups;
        }
    };
    if (kill) {
        Context().textOutCallback = &CancellingTextOut;
    } else {
        UseCancelMode();
    }
    ui::Headless::Instance().PushAnswer(ui::kIdCancel); // the update offered after a failed check-in
    const SCCRTN code = Call() == KilledCall::Get ? Get(paths) : Checkin(paths, "mine");
    ASSERT_GT(killed, 0) << "the run was not stopped, so the fault did not happen (" << progress
                         << " progress lines)";
    if (kill) {
        std::cout << "      " << LongRunName(Case()) << " answered " << code << ", " << SecondsSince(killedAt)
                  << " s after the kill" << std::endl;
        EXPECT_NE(SCC_OK, code);
        EXPECT_NE(SCC_I_OPERATIONCANCELED, code) << "nobody cancelled: the client died";
        // Its last words reach the IDE as error lines.
        EXPECT_TRUE(ide_.Saw(SCC_MSG_ERROR, lastWords)) << lastWords;
        EXPECT_EQ("", LeftIn(groups)) << "processes of the killed client are left";
    } else {
        ExpectCancelled(code, LongRunName(Case()));
    }

    // Every file is whole: the text it had, or the repository's; no edit is lost; a file whose edit
    // did not reach the repository is still checked out (writable).
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(Exists(paths[i]));
        const std::string bytes = ReadFile(paths[i]);
        const auto edit = edits.find(names[i]);
        if (Call() == KilledCall::Checkin) {
            EXPECT_EQ(edit->second, bytes) << "the edit is not in the file byte for byte";
            continue;
        }
        if (edit == edits.end()) {
            EXPECT_TRUE(bytes == files[names[i]] || bytes == theirs[names[i]])
                << "half-written: " << bytes.size();
            continue;
        }
        bool kept = bytes == edit->second;
        for (const auto& [copy, copied] : KeptCopies(paths[i]))
            kept = kept || copied == edit->second;
        EXPECT_TRUE(kept) << "the edit is lost";
        EXPECT_TRUE(bytes == edit->second || bytes == theirs[names[i]]) << "half-written: " << bytes.size();
        EXPECT_FALSE(IsReadOnly(paths[i])) << "a file the user had checked out became read-only";
    }
    if (Call() == KilledCall::Checkin)
        for (std::size_t i = 0; i < names.size(); i += 37)
            if (RepositoryText(names[i]) != edits[names[i]]) EXPECT_FALSE(IsReadOnly(paths[i])) << names[i];

    // The next call with the client as it is brings (or commits) every file.
    ClearStaleLocks(repository_);
    ide_ = CancellingIde();
    if (Call() == KilledCall::Get) {
        ASSERT_EQ(SCC_OK, Get(paths));
        for (std::size_t i = 0; i < names.size(); i += 23)
            EXPECT_EQ(theirs[names[i]], ReadFile(paths[i])) << names[i];
    } else {
        // A client killed between writing a file's new revision and recording it in CVS/Entries leaves
        // that file "not up to date" with a head that holds the user's own text: the check-in fails and
        // offers the update, which the user takes; it merges nothing into the file, and the check-in
        // after it works.
        ui::Headless::Instance().Reset();
        ui::Headless::Instance().PushAnswer(ui::kIdOk);
        SCCRTN again = Checkin(paths, "mine, again");
        std::cout << "      the next SccCheckin returned " << again << std::endl;
        if (again == SCC_E_VERIFYMERGE) {
            for (const std::string& name : names)
                ASSERT_EQ(edits[name], ReadFile(Path(name)))
                    << name << ": the update changed the user's file";
            again = Checkin(paths, "mine, again");
            std::cout << "      the check-in after the offered update returned " << again << std::endl;
        }
        std::string said;
        for (std::size_t i = 0; i < ide_.texts.size(); ++i)
            if (ide_.kinds[i] == SCC_MSG_ERROR) said += ide_.texts[i] + "\n";
        ASSERT_EQ(SCC_OK, again) << said;
        for (std::size_t i = 0; i < names.size(); i += 23)
            EXPECT_EQ(edits[names[i]], RepositoryText(names[i])) << names[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, KilledClient,
                         ::testing::Combine(EveryRoot(),
                                            ::testing::Values(LongRun{KilledCall::Get, Stop::Killed},
                                                              LongRun{KilledCall::Checkin, Stop::Killed},
                                                              LongRun{KilledCall::Get, Stop::Cancelled},
                                                              LongRun{KilledCall::Checkin, Stop::Cancelled})),
                         RootAndCaseName<LongRun>(LongRunName));

} // namespace
} // namespace corvanetest
