// Remove and history against a real repository, and the exact command lines through the fake client.
#include "operations_fixture.h"

#include "resources/resource.h"

#include <array>

namespace corvanetest {
namespace {

class RemoveFixture : public OperationsTest {};

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class RemoveTest : public OnEveryRoot<RemoveFixture> {};
class RemoveLocalTest : public RemoveFixture {};

TEST_P(RemoveTest, RemoveSchedulesTheRemovalAndTheNextCheckInCommitsIt) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}, {"keep.txt", "three\n"}});
    const std::string a = Path("a.txt"), b = Path("sub/b.txt");
    EXPECT_EQ(SCC_OK, Remove({a, b}));
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(Exists(Path("keep.txt")));
    EXPECT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/a.txt/-1.1.1.1/"));
    EXPECT_NE(std::string::npos, ReadFile(Path("sub/CVS/Entries")).find("/b.txt/-1.1.1.1/"));
    EXPECT_EQ((std::vector<LONG>{SCC_STATUS_CONTROLLED, SCC_STATUS_CONTROLLED}), Status({a, b}));
    // Nothing is committed yet.
    EXPECT_TRUE(Exists(repository_ + "/work/a.txt,v"));
    EXPECT_FALSE(Exists(repository_ + "/work/Attic/a.txt,v"));

    EXPECT_EQ(SCC_OK, Checkin({a, b}, "gone"));
    EXPECT_TRUE(Exists(repository_ + "/work/Attic/a.txt,v"));
    EXPECT_TRUE(Exists(repository_ + "/work/sub/Attic/b.txt,v"));
    EXPECT_TRUE(Exists(repository_ + "/work/keep.txt,v"));
}

TEST_P(RemoveTest, AFileNotUnderControlIsRefusedAndKept) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("loose.txt"), "x\n");
    // The client's forced remove would delete a file it does not know without a word.
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Remove({Path("loose.txt"), Path("a.txt")}));
    EXPECT_EQ("x\n", ReadFile(Path("loose.txt")));
    EXPECT_TRUE(Exists(Path("a.txt")));
    ASSERT_EQ(1u, textOut_.texts.size());
    EXPECT_NE(std::string::npos, textOut_.texts[0].find("loose.txt is not under source control"));
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types[0]);
}

TEST_P(RemoveTest, AFileWithChangesIsCopiedAsideBeforeTheRemove) {
    MakeProject({{"a.txt", "one\n"}});
    Edit("a.txt", "one\nmine\n");
    EXPECT_EQ(SCC_OK, Remove({Path("a.txt")}));
    EXPECT_FALSE(Exists(Path("a.txt")));
    EXPECT_EQ("one\nmine\n", ReadFile(Path(".#a.txt.1.1.1.1.kept")));
}

TEST_F(RemoveLocalTest, AnEmptyListRemovesNothing) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    UseFakeClient();
    EXPECT_EQ(SCC_OK, Remove({}));
    EXPECT_TRUE(Runs().empty()) << "a forced remove without names would delete every file";
    // And with the real client too.
    Context().cvsExecutable = Wrapper();
    EXPECT_EQ(SCC_OK, Remove({}));
    EXPECT_TRUE(Exists(Path("a.txt")));
    EXPECT_TRUE(Exists(Path("sub/b.txt")));
}

TEST_F(RemoveLocalTest, TheRemoveNamesRelativePaths) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b c.txt", "two\n"}});
    UseFakeClient();
    // The fake client schedules nothing, so the call fails (see the next test); the line is what counts.
    Remove({Path("a.txt"), Path("sub/b c.txt")});
    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(workDir_, runs[0].folder);
    EXPECT_EQ((std::vector<std::string>{"remove", "-f", "a.txt", "sub/b c.txt"}), CommandOf(runs[0]));
}

// A Windows client cannot delete a read-only file: it says so, schedules nothing and still ends with 0.
// The provider makes the files writable first, and judges the outcome by the records, not the exit code.
TEST_F(RemoveLocalTest, ReadOnlyFilesAreRemovedAndAFileTheClientLeftIsAFailure) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}}); // checked out read-only
    ASSERT_TRUE(IsReadOnly(Path("a.txt")));
    Context().cvsExecutable = Wrapper();
    EXPECT_EQ(SCC_OK, Remove({Path("a.txt")}));
    EXPECT_FALSE(Exists(Path("a.txt")));
    EXPECT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/a.txt/-1.1.1.1/"));

    UseFakeClient();
    fake_.Set("FAKE_CVS_STDERR", "cvs remove: unable to remove b.txt: Permission denied\n"
                                 "cvs remove: 1 file exists; remove it first\n");
    textOut_.texts.clear();
    textOut_.types.clear();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Remove({Path("b.txt")}));
    EXPECT_EQ("two\n", ReadFile(Path("b.txt")));
    ASSERT_FALSE(textOut_.texts.empty());
    EXPECT_NE(std::string::npos, textOut_.texts.back().find("b.txt could not be removed"));
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types.back());
}

class HistoryFixture : public OperationsTest {};

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class HistoryTest : public OnEveryRoot<HistoryFixture> {};
class HistoryLocalTest : public HistoryFixture {};

TEST_P(HistoryTest, TheLogOfAControlledFileLandsInTheOutput) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    Context().output.Clear();
    EXPECT_EQ(SCC_OK, History({Path("a.txt"), Path("sub/b.txt")}));
    const std::string& out = Context().output.Text();
    EXPECT_NE(std::string::npos, out.find("Working file: a.txt")) << out;
    EXPECT_NE(std::string::npos, out.find("Working file: sub/b.txt")) << out;
    EXPECT_NE(std::string::npos, out.find("initial"));
    EXPECT_TRUE(textOut_.texts.empty());
    // The History window was asked for (nobody answers it here), and nothing else.
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(platform::ui::Request::Kind::Dialog, Boxes()[0].kind);
    EXPECT_EQ(IDD_HISTORY, Boxes()[0].templateId);
}

TEST_P(HistoryTest, AFileTheClientDoesNotKnowFails) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("loose.txt"), "x\n");
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, History({Path("loose.txt")}));
    // The client's words reach the IDE as error lines, one a call, without line ends.
    ASSERT_FALSE(textOut_.texts.empty());
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i) {
        EXPECT_EQ(SCC_MSG_ERROR, textOut_.types[i]);
        EXPECT_EQ(std::string::npos, textOut_.texts[i].find_first_of("\r\n"));
    }
    EXPECT_NE(std::string::npos, textOut_.texts[0].find("nothing known about")) << textOut_.texts[0];
}

// Debian's cvs itself, not the wrapper that stands in for the client the provider is written for: it
// refuses full paths over a client/server root, so the log names the files relative to the working
// folder there too.
TEST_P(HistoryTest, TheClientAsItIsGetsNamesItTakesOnEveryRoot) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    Context().cvsExecutable = RealCvs();
    Context().output.Clear();
    EXPECT_EQ(SCC_OK, History({Path("sub/b.txt"), Path("a.txt")}))
        << ::testing::PrintToString(textOut_.texts);
    EXPECT_NE(std::string::npos, Context().output.Text().find("Working file: sub/b.txt"));
}

TEST_F(HistoryLocalTest, TheLogNamesRelativePathsAndRefusesOptionsItDidNotMake) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "the log\n");
    const std::vector<std::string> paths = {Path("a.txt"), Path("with space/b.cpp")};
    // Bytes that the provider never made: refused without being read, and the client never runs.
    std::array<char, 4> options = {'\x01', '-', 'x', '\x02'};
    EXPECT_EQ(SCC_OK, History(paths));
    const std::string& out = Context().output.Text();
    EXPECT_EQ("the log\n", out.substr(out.size() - 8));
    textOut_.texts.clear();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, History(paths, options.data()));
    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"log", "a.txt", "with space/b.cpp"}), CommandOf(runs[0]));
    ASSERT_EQ(1u, textOut_.texts.size());
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types[0]);
    EXPECT_NE(std::string::npos, textOut_.texts[0].find("not made by Corvane")) << textOut_.texts[0];
}

// Names too many for one command line: each log run names as many as fit within the limit, every name
// once, in the IDE's order.
TEST_F(HistoryLocalTest, NamesTooManyForOneCommandLineAreSplitOverRunsWithinTheLimit) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "the log\n");
    Context().argumentCost = 0;
    Context().commandLineLimit = Context().CommandLine(" log").size() + 1 + 40;
    std::vector<std::string> paths, expected;
    for (int i = 0; i < 12; ++i) {
        expected.push_back("dir/file" + std::to_string(i) + ".txt");
        paths.push_back(Path(expected.back()));
    }
    EXPECT_EQ(SCC_OK, History(paths));
    std::vector<std::string> named;
    const std::vector<RecordedRun> runs = Runs();
    EXPECT_GE(runs.size(), 4u);
    for (const RecordedRun& run : runs) {
        const std::vector<std::string> command = CommandOf(run);
        ASSERT_FALSE(command.empty());
        EXPECT_EQ("log", command[0]);
        std::size_t length = Context().CommandLine(" log").size();
        for (std::size_t i = 1; i < command.size(); ++i) {
            named.push_back(command[i]);
            length += command[i].size() + 1;
        }
        EXPECT_LE(length, Context().commandLineLimit);
    }
    EXPECT_EQ(expected, named);
}

TEST_F(HistoryLocalTest, TheExitCodeAloneDecides) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_EXIT", "1");
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, History({Path("a.txt")}));
    fake_.Set("FAKE_CVS_EXIT", "0");
    fake_.Set("FAKE_CVS_STDERR", "cvs log: warning\n");
    EXPECT_EQ(SCC_OK, History({Path("a.txt")}));
}

INSTANTIATE_TEST_SUITE_P(Roots, RemoveTest, EveryRoot(), RootParamName);

INSTANTIATE_TEST_SUITE_P(Roots, HistoryTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
