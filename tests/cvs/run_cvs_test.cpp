// RunCvs against real processes: the fake client where a test must see the exact arguments or force
// an output, and the real client (through the wrapper) on a repository it creates.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"

#include "fixtures/fake_cvs_pattern.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using corvane::CvsDriver;
using Args = std::vector<std::string>;

namespace {

constexpr std::uint32_t kListingBuffer = 10240;
constexpr std::uint32_t kUntouched = 0xC0FFEE;

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

class RunCvsTest : public ::testing::Test {
  protected:
    RunCvsTest() : driver_(FakeCvsPath()) {
        driver_.workingDirectory = temp_.path();
        driver_.cvsRoot = "/repo root";
        env_.Set("FAKE_CVS_RECORD", record_);
    }

    // The arguments of the one run recorded, program name first.
    Args OnlyRun() {
        const std::vector<RecordedRun> runs = ReadRecordedRuns(record_);
        if (runs.size() != 1) {
            ADD_FAILURE() << runs.size() << " runs recorded";
            return {};
        }
        EXPECT_EQ(RealPath(driver_.workingDirectory), runs[0].folder);
        return runs[0].args;
    }

    FakeCvsEnvironment env_;
    TempFolder temp_;
    std::string record_ = temp_.Sub("record");
    CvsDriver driver_;
};

// ---- Chunk mode ----

class ChunkModeTest : public RunCvsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ChunkModeTest, OutputHoldsEveryByteInOrder) {
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(GetParam()));
    driver_.output.Append("earlier|");
    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver_.RunCvs(" update -d ", exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_TRUE(driver_.output.Text() == "earlier|" + fake_cvs::Pattern(GetParam()))
        << "output of " << driver_.output.Text().size() << " bytes differs";
}

// Around one read (3190 bytes), a full chunk buffer, several reads and many.
INSTANTIATE_TEST_SUITE_P(Sizes, ChunkModeTest, ::testing::Values(1, 3189, 3190, 3191, 3200, 6381, 1000000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Size" + std::to_string(info.param);
                         });

TEST_F(RunCvsTest, SilentClientLeavesOutputAloneAndGivesItsExitCode) {
    env_.Set("FAKE_CVS_EXIT", "3");
    driver_.output.Append("kept");
    std::uint32_t exitCode = kUntouched;
    EXPECT_EQ(corvane::kRunOk, driver_.RunCvs(" update -d ", exitCode));
    EXPECT_EQ(3u, exitCode);
    EXPECT_EQ("kept", driver_.output.Text());
}

TEST_F(RunCvsTest, StandardErrorIsCapturedToo) {
    env_.Set("FAKE_CVS_OUTPUT", "U a.c\n");
    env_.Set("FAKE_CVS_STDERR", "cvs update: conflict\n");
    env_.Set("FAKE_CVS_EXIT", "1");
    std::uint32_t exitCode = kUntouched;
    EXPECT_EQ(corvane::kRunOk, driver_.RunCvs(" update -d ", exitCode));
    EXPECT_EQ(1u, exitCode);
    EXPECT_EQ("U a.c\ncvs update: conflict\n", driver_.output.Text());
}

TEST_F(RunCvsTest, ClientWaitingForInputFailsInsteadOfHanging) {
    env_.Set("FAKE_CVS_READ_STDIN", "1");
    std::uint32_t exitCode = kUntouched;
    EXPECT_EQ(corvane::kRunOk, driver_.RunCvs(" commit -R", exitCode));
    EXPECT_EQ("stdin-bytes=0\n", driver_.output.Text());
}

// ---- Caller-buffer mode ----

struct BufferCase {
    const char* name;
    std::size_t printed;
    int result;
};

void PrintTo(const BufferCase& c, std::ostream* out) {
    *out << c.name;
}

class CallerBufferTest : public RunCvsTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(CallerBufferTest, DeliversTheTextOrReportsAFullBuffer) {
    const BufferCase& c = GetParam();
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(c.printed));
    env_.Set("FAKE_CVS_EXIT", "0");
    std::vector<char> buffer(kListingBuffer + 16, 'X');
    std::uint32_t exitCode = kUntouched;
    const int before = CountOpenDescriptors();

    ASSERT_EQ(c.result, driver_.RunCvs("ls", exitCode, buffer.data(), kListingBuffer));
    const std::string pattern = fake_cvs::Pattern(c.printed);
    if (c.result == corvane::kRunBufferFull) {
        // Exactly the buffer's bytes, no terminating zero, the exit code and output untouched.
        EXPECT_EQ(kUntouched, exitCode);
        EXPECT_EQ(0, std::memcmp(buffer.data(), pattern.data(), kListingBuffer));
        EXPECT_EQ('X', buffer[kListingBuffer]);
        EXPECT_EQ("", driver_.output.Text());
    } else {
        EXPECT_EQ(0u, exitCode);
        EXPECT_EQ(pattern, std::string(buffer.data()));
        for (std::size_t i = c.printed; i < kListingBuffer; ++i)
            ASSERT_EQ('\0', buffer[i]) << "at " << i;
        EXPECT_EQ(pattern + "\n", driver_.output.Text());
    }
    EXPECT_EQ(before, CountOpenDescriptors());
    EXPECT_FALSE(HasChildProcess());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CallerBufferTest,
    ::testing::Values(BufferCase{"nothing", 0, corvane::kRunOk}, BufferCase{"some", 100, corvane::kRunOk},
                      BufferCase{"one_short", kListingBuffer - 1, corvane::kRunOk},
                      BufferCase{"exactly_full", kListingBuffer, corvane::kRunBufferFull},
                      BufferCase{"more", 3 * kListingBuffer, corvane::kRunBufferFull},
                      BufferCase{"much_more", 5000000, corvane::kRunBufferFull}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A listing that fills the buffer while the client goes on running (a server still sending) ends the
// client: it is neither left running nor left unreaped.
TEST_F(RunCvsTest, AFullBufferEndsAndReapsTheClient) {
    ASSERT_FALSE(HasChildProcess()) << "a child of this process was there before the test";
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(kListingBuffer + 1));
    env_.Set("FAKE_CVS_SLEEP", "600");
    std::vector<char> buffer(kListingBuffer);
    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunBufferFull, driver_.RunCvs("ls", exitCode, buffer.data(), kListingBuffer));
    EXPECT_FALSE(HasChildProcess());
}

TEST_F(RunCvsTest, ListingTextArrivesAsPrinted) {
    const std::string listing = "Modules:\r\n\r\nCVSROOT\r\nAlpha\r\nbeta\r\n";
    env_.Set("FAKE_CVS_OUTPUT", listing);
    char buffer[kListingBuffer];
    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver_.RunCvs("ls", exitCode, buffer, sizeof buffer));
    EXPECT_EQ(0u, exitCode);
    EXPECT_EQ(listing, std::string(buffer));
    EXPECT_EQ(listing + "\n", driver_.output.Text());
}

// ---- Listings ----

// The children of this process's main thread, from the kernel's own list (a child that ended but was
// not waited for stays in it).
std::string ChildrenOfThisProcess() {
    return ReadWholeFile("/proc/self/task/" + std::to_string(::getpid()) + "/children");
}

class RunListingTest : public RunCvsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RunListingTest, ReadsTheWholeListingAndWaitsForTheClient) {
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(GetParam()));
    const int descriptors = CountOpenDescriptors();
    const std::string children = ChildrenOfThisProcess();
    std::string listing = "stale";
    ASSERT_TRUE(driver_.RunListing("ls", listing));
    const std::string pattern = fake_cvs::Pattern(GetParam());
    EXPECT_TRUE(listing == pattern) << "listing of " << listing.size() << " bytes differs";
    EXPECT_TRUE(driver_.output.Text() == pattern + "\n");
    EXPECT_EQ(children, ChildrenOfThisProcess()) << "the client was waited for";
    EXPECT_EQ(descriptors, CountOpenDescriptors());
    EXPECT_EQ(corvane::kRunOk, driver_.lastRunResult);
    EXPECT_EQ(0u, driver_.lastExitCode);
}

// Around the caller buffer the listings once had (10,240 bytes), and a listing far beyond it.
INSTANTIATE_TEST_SUITE_P(Sizes, RunListingTest,
                         ::testing::Values(0, 100, kListingBuffer - 1, kListingBuffer, kListingBuffer + 1,
                                           3 * kListingBuffer, 1000000),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return "Size" + std::to_string(info.param);
                         });

TEST_F(RunCvsTest, AListingPastItsLimitEndsTheClientThatGoesOnPrinting) {
    env_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(corvane::kListingLimit + 4 * 1024 * 1024));
    env_.Set("FAKE_CVS_SLEEP", "600");
    std::string listing = "stale";
    EXPECT_FALSE(driver_.RunListing("ls", listing));
    EXPECT_EQ("stale", listing);
    EXPECT_EQ(corvane::kRunBufferFull, driver_.lastRunResult);
    EXPECT_FALSE(HasChildProcess()) << "the client was left running";
}

TEST_F(RunCvsTest, ListingEndsAtItsFirstZeroByte) {
    // A client of our own that prints a zero byte in the middle of its listing.
    const std::string client = temp_.Sub("zero-client");
    ASSERT_TRUE(WriteWholeFile(client, "#!/bin/sh\nprintf 'Modules:\\r\\nA\\r\\n\\000B\\r\\n'\n"));
    ASSERT_EQ(0, ::chmod(client.c_str(), 0755));
    driver_.cvsExecutable = client;
    std::string listing;
    ASSERT_TRUE(driver_.RunListing("ls", listing));
    EXPECT_EQ("Modules:\r\nA\r\n", listing);
    EXPECT_EQ("Modules:\r\nA\r\n\n", driver_.output.Text());
}

TEST_F(RunCvsTest, FailedListingIsFalse) {
    env_.Set("FAKE_CVS_OUTPUT", "cvs [ls aborted]: no repository\n");
    env_.Set("FAKE_CVS_EXIT", "1");
    std::string listing = "kept";
    EXPECT_FALSE(driver_.RunListing("ls", listing));
    EXPECT_EQ("kept", listing);
    EXPECT_EQ("cvs [ls aborted]: no repository\n\n", driver_.output.Text());
    EXPECT_EQ(1u, driver_.lastExitCode);
    driver_.cvsExecutable = temp_.Sub("no such cvs");
    EXPECT_FALSE(driver_.RunListing("ls", listing));
    EXPECT_EQ(corvane::kRunStartFailed, driver_.lastRunResult);
}

// ---- Start failures ----

TEST_F(RunCvsTest, MissingClientIsThreeAndLeavesNothingOpen) {
    driver_.cvsExecutable = temp_.Sub("no such cvs");
    driver_.output.Append("kept");
    const int before = CountOpenDescriptors();
    std::uint32_t exitCode = kUntouched;
    char buffer[64];
    EXPECT_EQ(corvane::kRunStartFailed, driver_.RunCvs(" update -d ", exitCode));
    EXPECT_EQ(corvane::kRunStartFailed, driver_.RunCvs("ls", exitCode, buffer, sizeof buffer));
    EXPECT_EQ(kUntouched, exitCode);
    EXPECT_EQ("kept", driver_.output.Text());
    EXPECT_EQ(before, CountOpenDescriptors());
    EXPECT_EQ(1, driver_.Update(""));
}

// A command line's program name can hold no double quote: a client path with one (possible on POSIX)
// would make the rest of the line part of the name and run the client without its arguments. Such a
// client is never started, in any mode.
TEST_F(RunCvsTest, ClientPathWithADoubleQuoteIsNotStarted) {
    for (const char* name : {"cv\"s", "c\\\"vs", "\"cvs\"", "cvs\""}) {
        const std::string client = temp_.Sub(name);
        ASSERT_EQ(0, ::symlink(FakeCvsPath().c_str(), client.c_str())) << name;
        EXPECT_FALSE(CvsDriver::CanNameClient(client)) << name;
        driver_.cvsExecutable = client;
        std::uint32_t exitCode = kUntouched;
        char buffer[64];
        std::string listing;
        EXPECT_EQ(corvane::kRunStartFailed, driver_.RunCvs(" update -d ", exitCode)) << name;
        EXPECT_EQ(corvane::kRunStartFailed, driver_.RunCvs("ls", exitCode, buffer, sizeof buffer)) << name;
        EXPECT_FALSE(driver_.RunListing("ls", listing)) << name;
        EXPECT_EQ(1, driver_.Update("")) << name;
        EXPECT_EQ(kUntouched, exitCode);
    }
    EXPECT_TRUE(ReadRecordedRuns(record_).empty()) << "no client ran";
    EXPECT_TRUE(CvsDriver::CanNameClient(FakeCvsPath()));
    EXPECT_TRUE(CvsDriver::CanNameClient("C:\\Program Files\\CVSNT\\cvs.exe"));
}

TEST_F(RunCvsTest, MissingWorkingFolderIsThree) {
    driver_.workingDirectory = temp_.Sub("gone");
    std::uint32_t exitCode = kUntouched;
    EXPECT_EQ(corvane::kRunStartFailed, driver_.RunCvs(" update -d ", exitCode));
    EXPECT_EQ(kUntouched, exitCode);
}

// ---- The arguments the client receives ----

struct GlobalCase {
    const char* name;
    bool writable;
    bool encrypt;
    int level;
    std::string root;
    Args expected; // after the program name, before the tail
};

void PrintTo(const GlobalCase& c, std::ostream* out) {
    *out << c.name;
}

class GlobalOptionsTest : public RunCvsTest, public ::testing::WithParamInterface<GlobalCase> {};

TEST_P(GlobalOptionsTest, ReachTheClientInOrder) {
    const GlobalCase& c = GetParam();
    driver_.writableCheckout = c.writable;
    driver_.encryptCommunication = c.encrypt;
    driver_.compressionLevel = c.level;
    driver_.cvsRoot = c.root;
    driver_.projectName = "Alpha";
    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver_.RunCvs(driver_.CheckoutTail(""), exitCode));
    Args expected{FakeCvsPath()};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    for (const char* word : {"checkout", "-R", "-N", "Alpha"})
        expected.emplace_back(word);
    EXPECT_EQ(expected, OnlyRun());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalOptionsTest,
    ::testing::Values(
        // An empty root: " -q " and the tail "checkout", which has no leading space, still a word.
        GlobalCase{"empty_root", true, false, 9, "", {"-z", "9", "-q"}},
        GlobalCase{"root", true, false, 9, "/r", {"-z", "9", "-q", "-d", "/r"}},
        GlobalCase{"read_only_checkout", false, false, 9, "/r", {"-z", "9", "-r", "-q", "-d", "/r"}},
        GlobalCase{"encrypted", true, true, 3, "/r", {"-z", "3", "-x", "-q", "-d", "/r"}},
        GlobalCase{"read_only_encrypted_no_root", false, true, 0, "", {"-z", "0", "-r", "-x", "-q"}},
        GlobalCase{"root_with_space_and_quote",
                   true,
                   false,
                   9,
                   ":ext:me@host:/cvs \"main\" repo\\",
                   {"-z", "9", "-q", "-d", ":ext:me@host:/cvs \"main\" repo\\"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(RunCvsTest, UpdateOfAwkwardNamesReachesTheClientExactly) {
    const Args names{"plain.c",         "with space.txt", "say \"hi\".txt", "trailing\\",
                     "back\\\\\"quote", "tab\there",      "\xe9t\xe9.txt"};
    std::string files;
    for (const std::string& name : names)
        corvane::AppendToFileList(files, name);
    driver_.cvsRoot = "/cvs root";
    EXPECT_EQ(0, driver_.Update(files));

    Args expected{FakeCvsPath(), "-z", "9", "-q", "-d", "/cvs root", "update", "-d"};
    expected.insert(expected.end(), names.begin(), names.end());
    EXPECT_EQ(expected, OnlyRun());
}

TEST_F(RunCvsTest, CommitCommentReachesTheClientExactly) {
    const std::string comment = "Fixed \"the\" bug in C:\\src\\ \\\"twice\\\"\\";
    std::string files;
    corvane::AppendToFileList(files, "a b.c");
    EXPECT_EQ(0, driver_.Commit(comment, files));
    EXPECT_EQ(
        (Args{FakeCvsPath(), "-z", "9", "-q", "-d", "/repo root", "commit", "-R", "-m", comment, "a b.c"}),
        OnlyRun());
}

TEST_F(RunCvsTest, BuildersTurnAFailedRunIntoOneAndPassExitCodes) {
    env_.Set("FAKE_CVS_EXIT", "2");
    EXPECT_EQ(2, driver_.Remove(" x"));
    driver_.cvsExecutable = temp_.Sub("missing");
    EXPECT_EQ(1, driver_.Remove(" x"));
}

// ---- Progress ----

// Which runs show their lines as progress: the builders' runs, which change files, do; the runs whose
// output is data (a log, a listing, a file's contents) do not. Every run keeps its captured output as
// it was.
struct ProgressCase {
    const char* name;
    bool shows;
    void (*run)(CvsDriver& driver, const std::string& folder);
};

void PrintTo(const ProgressCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgressTest : public RunCvsTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, LinesGoToProgressOnlyForTheRunsThatShowIt) {
    env_.Set("FAKE_CVS_OUTPUT", "U a.c\r\nU sub/b.c\n");
    env_.Set("FAKE_CVS_STDERR", "cvs update: no line end");
    Args lines;
    driver_.progressLine = [&](const std::string& line) { lines.push_back(line); };
    driver_.output.Append("before\n");
    GetParam().run(driver_, temp_.path());
    if (GetParam().shows)
        EXPECT_EQ((Args{"U a.c", "U sub/b.c", "cvs update: no line end"}), lines);
    else
        EXPECT_EQ(Args{}, lines);
    // The captured output holds the run's text as it did before progress was shown.
    EXPECT_EQ(0u, driver_.output.Text().find("before\nU a.c\r\nU sub/b.c\ncvs update: no line end"))
        << driver_.output.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressTest,
    ::testing::Values(
        ProgressCase{"update", true, [](CvsDriver& d, const std::string&) { d.Update(" a.c"); }},
        ProgressCase{"checkout", true, [](CvsDriver& d, const std::string&) { d.Checkout(""); }},
        ProgressCase{"commit", true, [](CvsDriver& d, const std::string&) { d.Commit("c", " a.c"); }},
        ProgressCase{"add", true, [](CvsDriver& d, const std::string&) { d.Add(" a.c", ""); }},
        ProgressCase{"remove", true, [](CvsDriver& d, const std::string&) { d.Remove(" a.c"); }},
        ProgressCase{"import", true, [](CvsDriver& d, const std::string&) { d.Import("v", "r", "c", {}); }},
        ProgressCase{"showing_progress", true,
                     [](CvsDriver& d, const std::string&) {
                         std::uint32_t code = 0;
                         d.RunCvsShowingProgress(" update", code);
                     }},
        ProgressCase{"chunk_mode", false,
                     [](CvsDriver& d, const std::string&) {
                         std::uint32_t code = 0;
                         d.RunCvs(" log a.c", code);
                     }},
        ProgressCase{"caller_buffer", false,
                     [](CvsDriver& d, const std::string&) {
                         std::uint32_t code = 0;
                         std::vector<char> buffer(kListingBuffer);
                         d.RunCvs(" status a.c", code, buffer.data(), kListingBuffer);
                     }},
        ProgressCase{"listing", false,
                     [](CvsDriver& d, const std::string&) {
                         std::string listing;
                         d.RunListing(" rls", listing);
                     }},
        ProgressCase{"to_file", false,
                     [](CvsDriver& d, const std::string& folder) {
                         std::uint32_t code = 0;
                         d.RunCvsToFile(" update -p a.c", code, folder + "/copy");
                     }}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(RunCvsTest, WithoutAReceiverARunThatShowsProgressRunsAsAnyOther) {
    env_.Set("FAKE_CVS_OUTPUT", "U a.c\n");
    env_.Set("FAKE_CVS_EXIT", "1");
    std::uint32_t exitCode = kUntouched;
    EXPECT_EQ(corvane::kRunOk, driver_.RunCvsShowingProgress(" update", exitCode));
    EXPECT_EQ(1u, exitCode);
    EXPECT_EQ("U a.c\n", driver_.output.Text());
}

// ---- The real client ----

TEST(RunCvsRealClient, InitThenListThroughTheWrapper) {
    TempFolder temp;
    CvsDriver driver(CvsWrapperPath());
    driver.workingDirectory = temp.path();
    driver.cvsRoot = temp.Sub("repo");

    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver.RunCvs("init", exitCode)) << driver.output.Text();
    ASSERT_EQ(0u, exitCode) << driver.output.Text();
    struct stat info;
    ASSERT_EQ(0, ::stat(temp.Sub("repo/CVSROOT").c_str(), &info));

    // A new module by the open-project import: everything ignored, so the module is only a folder.
    const std::string project = temp.Sub("project");
    ASSERT_EQ(0, ::mkdir(project.c_str(), 0755));
    ASSERT_TRUE(WriteWholeFile(project + "/main.c", "int main(void) { return 0; }\n"));
    driver.workingDirectory = project;
    driver.projectName = "Alpha";
    ASSERT_EQ(0, driver.Import("Fernhold", "InitialImport", "Initial Import", {"*"})) << driver.output.Text();

    driver.output.Clear();
    driver.workingDirectory = temp.path();
    char buffer[kListingBuffer];
    exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver.RunCvs("ls", exitCode, buffer, sizeof buffer)) << driver.output.Text();
    EXPECT_EQ(0u, exitCode) << buffer;
    const std::string listing(buffer);
    // One header line, then the modules with CR LF line ends.
    const std::size_t firstEnd = listing.find("\r\n");
    ASSERT_NE(std::string::npos, firstEnd) << listing;
    EXPECT_EQ("Alpha\r\nCVSROOT\r\n", listing.substr(firstEnd + 2));
    EXPECT_EQ(listing + "\n", driver.output.Text());
}

TEST(RunCvsRealClient, InfoListsProtocolsAfterTwoHeaderLines) {
    TempFolder temp;
    CvsDriver driver(CvsWrapperPath());
    driver.workingDirectory = temp.path();
    char buffer[kListingBuffer];
    std::uint32_t exitCode = kUntouched;
    ASSERT_EQ(corvane::kRunOk, driver.RunCvs("info", exitCode, buffer, sizeof buffer));
    EXPECT_EQ(0u, exitCode);
    const std::string text(buffer);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_GE(lines.size(), 3u) << text;
    std::vector<std::string> protocols;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        ASSERT_EQ('\r', lines[i].back()) << lines[i];
        protocols.push_back(lines[i].substr(0, lines[i].find(' ')));
    }
    EXPECT_EQ((Args{"local", "ext", "pserver", "server", "fork"}), protocols);
}

} // namespace
