// The process service: splitting a Windows-form command line, and starting, reading and waiting for a
// real child (the fake client, or the shell where a test needs a signal).
#include "platform/process.h"

#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::ChildProcess;
using platform::OutputLines;
using platform::SplitCommandLine;
using Args = std::vector<std::string>;

namespace {

// ---- SplitCommandLine ----

struct SplitCase {
    const char* name;
    std::string line;
    Args expected;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheRunTimesArguments) {
    EXPECT_EQ(GetParam().expected, SplitCommandLine(GetParam().line)) << "line: [" << GetParam().line << "]";
}

// The first six arguments cases are the C run-time's documented examples, after a program name.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"quoted_run", R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
        SplitCase{"escaped_quote_and_lone_backslash", R"(p "ab\"c" "\\" d)", {"p", "ab\"c", "\\", "d"}},
        SplitCase{"backslashes_not_before_quote", R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
        SplitCase{"odd_backslashes_before_quote", R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
        SplitCase{"even_backslashes_before_quote", R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
        // From Visual C++ 2008 on, "" inside a quoted run is one quote and the run goes on.
        SplitCase{"doubled_quote_inside_run", R"(p a"b"" c d)", {"p", "ab\" c d"}},
        SplitCase{"tabs_separate", "p\ta\t\tb \t c", {"p", "a", "b", "c"}},
        SplitCase{"empty_quoted_arguments", R"(p "" b "")", {"p", "", "b", ""}},
        SplitCase{"quoted_empty_between_text", R"(p a""b)", {"p", "ab"}},
        SplitCase{"trailing_backslashes_literal", R"(p a\\ b\)", {"p", R"(a\\)", R"(b\)"}},
        SplitCase{"backslashes_before_closing_quote", R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        SplitCase{"unclosed_quote_runs_to_end", R"(p "a b  )", {"p", "a b  "}},
        SplitCase{"surrounding_blanks", "p  a   ", {"p", "a"}},
        SplitCase{"high_bytes_are_ordinary", "p \xe9t\xe9 \"\xff \x80\"", {"p", "\xe9t\xe9", "\xff \x80"}},
        SplitCase{"line_feeds_are_ordinary", "p a\nb", {"p", "a\nb"}},
        // The program name: quotes group and are dropped, backslashes are always literal.
        SplitCase{"quoted_program",
                  R"("C:\Program Files\cvs.exe" -z 9)",
                  {R"(C:\Program Files\cvs.exe)", "-z", "9"}},
        SplitCase{"program_backslash_before_quote", R"("C:\dir\" -q)", {R"(C:\dir\)", "-q"}},
        SplitCase{"program_quotes_inside", R"(a"b c"d e)", {"ab cd", "e"}},
        SplitCase{"program_only", "cvs", {"cvs"}}, SplitCase{"empty_line", "", {""}},
        SplitCase{"leading_blank_gives_empty_program", " a", {"", "a"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- Cutting the output into lines ----

struct LinesCase {
    const char* name;
    std::vector<std::string> pieces; // as the reads return them
    Args lines;                      // what the receiver gets, the last line without an end included
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(OutputLinesTest, DeliversEachLineWithoutItsEnd) {
    Args got;
    OutputLines cutter([&](const std::string& line) { got.push_back(line); });
    for (const std::string& piece : GetParam().pieces)
        cutter.Feed(piece.data(), piece.size());
    cutter.Finish();
    cutter.Finish();
    EXPECT_EQ(GetParam().lines, got);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputLinesTest,
    ::testing::Values(
        LinesCase{"nothing", {}, {}}, LinesCase{"empty_piece", {""}, {}},
        LinesCase{"lf_ends_lines", {"U a.c\nU b.c\n"}, {"U a.c", "U b.c"}},
        LinesCase{"crlf_ends_lines", {"U a.c\r\nU b.c\r\n"}, {"U a.c", "U b.c"}},
        LinesCase{"mixed_ends", {"a\r\nb\nc\r\n"}, {"a", "b", "c"}},
        LinesCase{"line_over_several_pieces", {"U sr", "c/a", ".c\nU b", ".c\n"}, {"U src/a.c", "U b.c"}},
        LinesCase{"cr_and_lf_in_two_pieces", {"a\r", "\nb\r", "\n"}, {"a", "b"}},
        LinesCase{"last_line_without_end", {"a\nb"}, {"a", "b"}},
        LinesCase{"only_a_line_without_end", {"cvs: no end"}, {"cvs: no end"}},
        LinesCase{"empty_lines_are_lines", {"\n\r\n\n"}, {"", "", ""}},
        // Only a CR before an LF belongs to the line end; one elsewhere is text.
        LinesCase{"lone_cr_is_text", {"a\rb\n\r\r\n"}, {"a\rb", "\r"}},
        LinesCase{"bytes_of_any_value", {std::string("a\0b\n\xff\n", 6)}, {std::string("a\0b", 3), "\xff"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- Starting children ----

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The descriptors of this process that a child would inherit (open and not close-on-exec), above 2.
std::set<int> InheritableDescriptors() {
    std::set<int> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return found;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == own) continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) found.insert(fd);
    }
    ::closedir(dir);
    return found;
}

struct Finished {
    ChildProcess::StartError start = ChildProcess::StartError::None;
    std::string output;
    bool waited = false;
    std::uint32_t exitCode = 0xDEADBEEF;
};

// Starts a child and reads its merged output to the end, then waits for it.
Finished RunToEnd(const std::string& program, const std::string& commandLine, const std::string& folder) {
    Finished result;
    std::unique_ptr<ChildProcess> child;
    result.start = ChildProcess::Start(program, commandLine, folder, 1024, child);
    if (result.start != ChildProcess::StartError::None) return result;
    char buffer[3200];
    for (;;) {
        const long got = child->Read(buffer, sizeof buffer);
        if (got < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    result.waited = child->Wait(result.exitCode);
    return result;
}

class ChildProcessTest : public ::testing::Test {
  protected:
    Finished RunFake(const std::string& arguments = "") {
        return RunToEnd(FakeCvsPath(), "\"" + FakeCvsPath() + "\"" + arguments, temp_.path());
    }

    FakeCvsEnvironment env_;
    TempFolder temp_;
};

struct StartFailure {
    const char* name;
    // Makes the failing program path and folder inside the temporary folder.
    void (*prepare)(const TempFolder& temp, std::string& program, std::string& folder);
};

void PrintTo(const StartFailure& c, std::ostream* out) {
    *out << c.name;
}

class StartFailureTest : public ChildProcessTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, IsSpawnAndLeavesNoDescriptorOpen) {
    std::string program = FakeCvsPath();
    std::string folder = temp_.path();
    GetParam().prepare(temp_, program, folder);

    const int before = CountOpenDescriptors();
    std::unique_ptr<ChildProcess> child;
    EXPECT_EQ(ChildProcess::StartError::Spawn,
              ChildProcess::Start(program, "\"" + program + "\" -q", folder, 1024, child));
    EXPECT_EQ(nullptr, child);
    EXPECT_EQ(before, CountOpenDescriptors());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    ::testing::Values(StartFailure{"missing_program", [](const TempFolder& temp, std::string& program,
                                                         std::string&) { program = temp.Sub("no-cvs"); }},
                      StartFailure{"not_executable",
                                   [](const TempFolder& temp, std::string& program, std::string&) {
                                       program = temp.Sub("plain");
                                       WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
                                       ::chmod(program.c_str(), 0644);
                                   }},
                      StartFailure{"a_folder", [](const TempFolder& temp, std::string& program,
                                                  std::string&) { program = temp.path(); }},
                      StartFailure{"empty_program", [](const TempFolder&, std::string& program,
                                                       std::string&) { program.clear(); }},
                      // Taken literally: a bare name is not looked up on the search path.
                      StartFailure{"bare_name_on_search_path", [](const TempFolder&, std::string& program,
                                                                  std::string&) { program = "sh"; }},
                      StartFailure{"missing_folder", [](const TempFolder& temp, std::string&,
                                                        std::string& folder) { folder = temp.Sub("gone"); }}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ChildProcessTest, RunsInTheGivenFolderWithTheSplitArguments) {
    const std::string record = temp_.Sub("record");
    env_.Set("FAKE_CVS_RECORD", record);
    const std::string folder = temp_.Sub("work dir");
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));

    const Finished run =
        RunToEnd(FakeCvsPath(), "\"" + FakeCvsPath() + "\" -q  \"a b\" c\\\"d \"\" e\\\\", folder);
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    ASSERT_TRUE(run.waited);
    EXPECT_EQ(0u, run.exitCode);

    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(RealPath(folder), runs[0].folder);
    EXPECT_EQ((Args{FakeCvsPath(), "-q", "a b", "c\"d", "", "e\\\\"}), runs[0].args);
}

TEST_F(ChildProcessTest, EmptyFolderKeepsThisProcesssFolder) {
    const std::string record = temp_.Sub("record");
    env_.Set("FAKE_CVS_RECORD", record);
    const Finished run = RunToEnd(FakeCvsPath(), "fake", "");
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(RealPath("."), runs[0].folder);
}

// A relative program path names a file relative to this process's folder, not the child's.
TEST_F(ChildProcessTest, RelativeProgramIsFoundFromThisProcesssFolder) {
    const std::string record = temp_.Sub("record");
    env_.Set("FAKE_CVS_RECORD", record);
    const std::string fake = FakeCvsPath();
    const std::string fakeFolder = fake.substr(0, fake.rfind('/'));
    const std::string fakeName = fake.substr(fake.rfind('/') + 1);

    char saved[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(saved, sizeof saved));
    ASSERT_EQ(0, ::chdir(fakeFolder.c_str()));
    const Finished run = RunToEnd(fakeName, fakeName + " x", temp_.path());
    ASSERT_EQ(0, ::chdir(saved));

    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(RealPath(temp_.path()), runs[0].folder);
    EXPECT_EQ((Args{fakeName, "x"}), runs[0].args);
}

TEST_F(ChildProcessTest, StandardOutputAndErrorShareOnePipeInWriteOrder) {
    env_.Set("FAKE_CVS_OUTPUT", "to stdout\n");
    env_.Set("FAKE_CVS_STDERR", "to stderr\n");
    env_.Set("FAKE_CVS_PRINT_BYTES", "22");
    const Finished run = RunFake();
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    EXPECT_EQ("to stdout\nto stderr\n0000000000\n0000000001\n", run.output);
}

TEST_F(ChildProcessTest, InputIsAtEndOfFileAtOnce) {
    env_.Set("FAKE_CVS_READ_STDIN", "1");
    const Finished run = RunFake();
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    EXPECT_EQ("stdin-bytes=0\n", run.output);
    EXPECT_TRUE(run.waited);
}

// The child gets 0, 1 and 2, plus whatever this process itself lets every child inherit; none of the
// pipe ends the service makes for itself.
TEST_F(ChildProcessTest, ChildGetsNoneOfTheProvidersDescriptors) {
    env_.Set("FAKE_CVS_LIST_FDS", "1");
    std::string expected = "fds=0 1 2";
    for (const int fd : InheritableDescriptors())
        expected += " " + std::to_string(fd);
    const Finished run = RunFake();
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    EXPECT_EQ(expected + "\n", run.output);
}

TEST_F(ChildProcessTest, HundredMegabytesInOneWriteDoNotDeadlock) {
    const std::size_t size = 100u * 1024u * 1024u;
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(size));
    const std::string expected = fake_cvs::Pattern(size);

    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    std::vector<char> buffer(65536);
    std::size_t total = 0;
    std::size_t firstWrong = std::string::npos;
    for (;;) {
        const long got = child->Read(buffer.data(), buffer.size());
        if (got < 0) break;
        const std::size_t n = static_cast<std::size_t>(got);
        if (firstWrong == std::string::npos && total + n <= size &&
            expected.compare(total, n, buffer.data(), n) != 0) {
            firstWrong = total;
        }
        total += n;
    }
    std::uint32_t code = 99;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(size, total);
    EXPECT_EQ(std::string::npos, firstWrong) << "first wrong chunk at offset " << firstWrong;
}

class ExitCodeTest : public ChildProcessTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExitCodeTest, PassesThrough) {
    env_.Set("FAKE_CVS_EXIT", std::to_string(GetParam()));
    const Finished run = RunFake();
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    ASSERT_TRUE(run.waited);
    EXPECT_EQ(static_cast<std::uint32_t>(GetParam()), run.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Codes, ExitCodeTest, ::testing::Values(0, 1, 2, 42, 255),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Exit" + std::to_string(info.param);
                         });

TEST_F(ChildProcessTest, ChildEndedBySignalReports128PlusSignal) {
    const Finished run = RunToEnd("/bin/sh", "sh -c \"kill -KILL $$\"", temp_.path());
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    ASSERT_TRUE(run.waited);
    EXPECT_EQ(128u + SIGKILL, run.exitCode);
}

TEST_F(ChildProcessTest, WaitAndReadAfterTheEndKeepTheirAnswers) {
    env_.Set("FAKE_CVS_EXIT", "7");
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    char buffer[16];
    EXPECT_EQ(-1, child->Read(buffer, sizeof buffer));
    EXPECT_EQ(-1, child->Read(buffer, sizeof buffer));
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    ASSERT_TRUE(child->Wait(first));
    ASSERT_TRUE(child->Wait(second));
    EXPECT_EQ(7u, first);
    EXPECT_EQ(7u, second);
}

// After Abandon the child blocked on a full pipe has ended, even when this process ignores SIGPIPE: by
// that signal once its writes have no reader, or by the kill that Abandon sends.
TEST_F(ChildProcessTest, AbandonedChildEndsInsteadOfBlocking) {
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(8u * 1024u * 1024u));
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &previous));

    const int before = CountOpenDescriptors();
    std::unique_ptr<ChildProcess> child;
    const ChildProcess::StartError started =
        ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ASSERT_EQ(ChildProcess::StartError::None, started);

    char buffer[3190];
    ASSERT_GT(child->Read(buffer, sizeof buffer), 0);
    child->Abandon();
    EXPECT_EQ(-1, child->Read(buffer, sizeof buffer));
    EXPECT_EQ(before, CountOpenDescriptors());
    std::uint32_t code = 0;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_TRUE(code == 128u + SIGPIPE || code == 128u + SIGKILL) << code;
}

// The child starts with the default action for SIGPIPE whatever this process set, so that a client
// whose reader has gone away ends instead of writing for ever.
TEST_F(ChildProcessTest, ChildStartsWithTheDefaultActionForSigpipe) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &previous));
    // A shell keeps a signal ignored that was ignored when it started: then it would exit 0 here.
    const Finished run = RunToEnd("/bin/sh", "sh -c \"kill -PIPE $$; exit 0\"", temp_.path());
    ::sigaction(SIGPIPE, &previous, nullptr);
    ASSERT_EQ(ChildProcess::StartError::None, run.start);
    ASSERT_TRUE(run.waited);
    EXPECT_EQ(128u + SIGPIPE, run.exitCode);
}

// A child that the caller stops reading before its end (a listing that filled the caller's buffer) or
// never waits for is ended and reaped: none is left running or as a zombie of this process.
struct UnwaitedCase {
    const char* name;
    void (*leave)(std::unique_ptr<ChildProcess>& child);
};

void PrintTo(const UnwaitedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnwaitedChildTest : public ChildProcessTest, public ::testing::WithParamInterface<UnwaitedCase> {};

TEST_P(UnwaitedChildTest, LeavesNoChildBehind) {
    ASSERT_FALSE(HasChildProcess()) << "a child of this process was there before the test";
    // A client that prints a little and then goes on running for a long time.
    env_.Set("FAKE_CVS_OUTPUT", "started\n");
    env_.Set("FAKE_CVS_SLEEP", "600");
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    char buffer[8];
    ASSERT_GT(child->Read(buffer, sizeof buffer), 0);
    ASSERT_TRUE(HasChildProcess());

    GetParam().leave(child);
    EXPECT_FALSE(HasChildProcess());
}

TEST_F(ChildProcessTest, WaitAfterAbandonReportsTheKill) {
    env_.Set("FAKE_CVS_SLEEP", "600");
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    child->Abandon();
    // Asked only once the child is gone: a child left running would hold the wait for ten minutes.
    ASSERT_FALSE(HasChildProcess());
    std::uint32_t code = 0;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_EQ(128u + SIGKILL, code);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnwaitedChildTest,
    ::testing::Values(
        UnwaitedCase{"abandoned", [](std::unique_ptr<ChildProcess>& child) { child->Abandon(); }},
        UnwaitedCase{"abandoned_then_destroyed",
                     [](std::unique_ptr<ChildProcess>& child) {
                         child->Abandon();
                         child.reset();
                     }},
        UnwaitedCase{"destroyed_unwaited", [](std::unique_ptr<ChildProcess>& child) { child.reset(); }}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(ChildProcessTest, AFinishedRunLeavesNoDescriptorOpen) {
    env_.Set("FAKE_CVS_OUTPUT", "x");
    const int before = CountOpenDescriptors();
    {
        const Finished run = RunFake();
        ASSERT_EQ(ChildProcess::StartError::None, run.start);
    }
    {
        // Destroyed without reading or waiting.
        std::unique_ptr<ChildProcess> child;
        ASSERT_EQ(ChildProcess::StartError::None,
                  ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    }
    EXPECT_EQ(before, CountOpenDescriptors());
}

// The receiver of the lines is called inside Read, on the reading thread, for every line as its end
// arrives, while Read still returns every byte as it came.
TEST_F(ChildProcessTest, LinesReachTheReceiverOnTheReadingThreadAndTheBytesStayWhole) {
    env_.Set("FAKE_CVS_OUTPUT", "U a.c\n");
    env_.Set("FAKE_CVS_STDERR", "cvs update: warning\r\n");
    env_.Set("FAKE_CVS_LINES", "3:0");
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start(FakeCvsPath(), "fake", temp_.path(), 1024, child));
    Args lines;
    bool otherThread = false;
    const std::thread::id reader = std::this_thread::get_id();
    child->OnEachLine([&](const std::string& line) {
        otherThread = otherThread || std::this_thread::get_id() != reader;
        lines.push_back(line);
    });
    std::string bytes;
    char buffer[7];
    for (;;) {
        const long got = child->Read(buffer, sizeof buffer);
        if (got < 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    std::uint32_t code = 1;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ("U a.c\ncvs update: warning\r\nline 1\r\nline 2\r\nline 3\r\n", bytes);
    EXPECT_EQ((Args{"U a.c", "cvs update: warning", "line 1", "line 2", "line 3"}), lines);
    EXPECT_FALSE(otherThread);
}

// ---- a cancel: a silent child polled, asked to stop, and ended with its group ----

// Whether process `pid` is alive (a zombie counts as ended).
bool Alive(pid_t pid) {
    FILE* in = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (in == nullptr) return false;
    char line[1024] = "";
    const bool read = std::fgets(line, sizeof line, in) != nullptr;
    std::fclose(in);
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    return close != nullptr && close[1] == ' ' && close[2] != 'Z' && close[2] != 'X';
}

TEST_F(ChildProcessTest, ASilentChildIsPolledAskedToStopAndEndedWithWhatItLeftInItsGroup) {
    // The shell leaves a process of its own in the background that ignores SIGINT and holds the
    // output open, then waits for a SIGINT in silence.
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start("/bin/sh",
                                  "sh -c \"(trap '' INT; exec sleep 600) & echo $!; exec sleep 600\"",
                                  temp_.path(), 1024, child));
    char buffer[256];
    std::string output;
    // The first line (the background pid) comes; after it, reads within a time answer "nothing yet".
    while (output.find('\n') == std::string::npos) {
        const long got = child->ReadWithin(buffer, sizeof buffer, 30000);
        ASSERT_GT(got, 0) << "no line within 30 s";
        output.append(buffer, static_cast<std::size_t>(got));
    }
    const pid_t leftover = static_cast<pid_t>(std::atoi(output.c_str()));
    EXPECT_EQ(0, child->ReadWithin(buffer, sizeof buffer, 100));
    EXPECT_FALSE(child->Ended(100));

    // SIGINT to the group ends the shell's sleep but not the process that ignores it.
    EXPECT_TRUE(child->Interrupt());
    EXPECT_TRUE(child->Ended(30000)) << "the child did not end on SIGINT within 30 s";
    EXPECT_EQ(0, child->ReadWithin(buffer, sizeof buffer, 100)) << "the leftover still holds the output";
    EXPECT_EQ(0, ::kill(leftover, 0)) << "the leftover ignored SIGINT and lives";

    // Waiting for the child ends whatever it left in its group, and then the output ends too.
    std::uint32_t code = 0;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_EQ(128u + SIGINT, code);
    EXPECT_EQ(SIGINT, child->EndSignal());
    long got = 0;
    for (int i = 0; i < 300 && (got = child->ReadWithin(buffer, sizeof buffer, 100)) >= 0; ++i) {
    }
    EXPECT_EQ(-1, got) << "the output never ended";
    for (int i = 0; i < 300 && Alive(leftover); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Alive(leftover)) << "the process the child left in its group is still there";
}

TEST_F(ChildProcessTest, KillEndsAChildThatIgnoresSigint) {
    std::unique_ptr<ChildProcess> child;
    ASSERT_EQ(ChildProcess::StartError::None,
              ChildProcess::Start("/bin/sh", "sh -c \"trap '' INT; echo ready; sleep 600\"", temp_.path(),
                                  1024, child));
    char buffer[64];
    ASSERT_GT(child->ReadWithin(buffer, sizeof buffer, 30000), 0);
    EXPECT_TRUE(child->Interrupt());
    EXPECT_FALSE(child->Ended(500)) << "a child that ignores SIGINT ended on it";
    child->Kill();
    EXPECT_TRUE(child->Ended(30000));
    std::uint32_t code = 0;
    ASSERT_TRUE(child->Wait(code));
    EXPECT_EQ(SIGKILL, child->EndSignal());
}

} // namespace
