// Check-in against a real repository: the comment reaches the repository, the files become read-only
// unless kept checked out, and a commit that conflicts with another user's revision shows the
// client's messages and offers the update.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

const char* const kQuestion =
    "There are some errors when committing.\nDo you want to update your local file(s) "
    "with the file(s) in repository?\nThey will be merged together if they are "
    "different.";

class CheckinFixture : public OperationsTest {
  protected:
    std::string Log(const std::string& relative) {
        std::string log;
        EXPECT_EQ(0, Cvs(workDir_, "log -N " + ShellQuote(relative), &log));
        return log;
    }
};

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class CheckinTest : public OnEveryRoot<CheckinFixture> {};
class CheckinLocalTest : public CheckinFixture {};

TEST_P(CheckinTest, CheckInCommitsWithTheCommentAndEndsTheCheckOut) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    const std::string a = Path("a.txt"), b = Path("sub/b.txt");
    ASSERT_EQ(SCC_OK, Checkout({a, b}));
    Edit("a.txt", "one\nmore\n");
    Edit("sub/b.txt", "two\nmore\n");
    ASSERT_EQ(0x1803, Status(a));

    textOut_ = TextOutLog(); // the check-out's own lines
    EXPECT_EQ(SCC_OK, Checkin({a, b}, "fixed the frobnicator"));
    EXPECT_TRUE(IsReadOnly(a));
    EXPECT_TRUE(IsReadOnly(b));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(b));
    EXPECT_NE(std::string::npos, Log("a.txt").find("revision 1.2"));
    EXPECT_NE(std::string::npos, Log("a.txt").find("fixed the frobnicator"));
    EXPECT_NE(std::string::npos, Log("sub/b.txt").find("fixed the frobnicator"));
    EXPECT_EQ("one\nmore\n", ReadFile(OtherCheckout(module_) + "/a.txt"));
    // A commit that succeeds shows the client's lines as information while it runs, and no error.
    ASSERT_FALSE(textOut_.texts.empty());
    bool namedA = false;
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i) {
        EXPECT_EQ(SCC_MSG_INFO, textOut_.types[i]) << textOut_.texts[i];
        EXPECT_EQ(std::string::npos, textOut_.texts[i].find_first_of("\r\n")) << textOut_.texts[i];
        namedA = namedA || textOut_.texts[i].find("a.txt") != std::string::npos;
    }
    EXPECT_TRUE(namedA) << ::testing::PrintToString(textOut_.texts);
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(CheckinTest, KeepCheckedOutLeavesTheFileWritable) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(SCC_OK, Checkout({a}));
    Edit("a.txt", "one\nkept\n");
    EXPECT_EQ(SCC_OK, Checkin({a}, "kept out", SCC_KEEP_CHECKEDOUT));
    EXPECT_FALSE(IsReadOnly(a));
    EXPECT_EQ(0x1003, Status(a));
    EXPECT_NE(std::string::npos, Log("a.txt").find("kept out"));
}

// A file saved without a change (a new last-write time, the same text) is no change to the client; once
// checked in it reads as unmodified, kept checked out or not, beside a file that was changed, and the
// next Get sets nothing aside.
TEST_P(CheckinTest, AFileSavedWithoutAChangeReadsAsUnmodifiedAfterTheCheckIn) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}, {"k.txt", "kept\n"}});
    const std::string a = Path("a.txt"), b = Path("b.txt"), k = Path("k.txt");
    ASSERT_EQ(SCC_OK, Checkout({a, b, k}));
    Edit("a.txt", "one\n"); // saved as it was
    Edit("b.txt", "two\nmore\n");
    Edit("k.txt", "kept\n");
    ASSERT_EQ(0x1803, Status(a));
    ASSERT_EQ(0x1803, Status(k));

    EXPECT_EQ(SCC_OK, Checkin({a, b}, "saved"));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(b));
    EXPECT_TRUE(IsReadOnly(a));
    EXPECT_EQ(SCC_OK, Checkin({k}, "kept", SCC_KEEP_CHECKEDOUT));
    EXPECT_FALSE(IsReadOnly(k));
    EXPECT_EQ(0x1003, Status(k));
    EXPECT_EQ("one\n", ReadFile(a));
    EXPECT_EQ("kept\n", ReadFile(k));
    EXPECT_EQ(std::string::npos, Log("a.txt").find("revision 1.2"));
    EXPECT_NE(std::string::npos, Log("b.txt").find("revision 1.2"));

    textOut_ = TextOutLog();
    const std::vector<std::string> toGet = {a};
    std::vector<LPCSTR> names = Names(toGet);
    EXPECT_EQ(SCC_OK, SccGet(context_, Owner(), 1, names.data(), 0, nullptr))
        << ::testing::PrintToString(textOut_.texts);
    std::string kept;
    Shell("ls -a " + ShellQuote(workDir_), &kept);
    EXPECT_EQ(std::string::npos, kept.find(".#a.txt")) << kept;
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
        EXPECT_EQ(SCC_MSG_INFO, textOut_.types[i]) << textOut_.texts[i];
}

// The comment reaches the client as one argument with its own text; only an empty or missing one is
// replaced.
struct CommentCase {
    const char* name;
    const char* comment;
    const char* logged;
};

void PrintTo(const CommentCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckinCommentTest : public OnEveryRootWith<CheckinFixture, CommentCase> {};

TEST_P(CheckinCommentTest, TheLogHoldsTheComment) {
    MakeProject({{"a.txt", "one\n"}});
    ASSERT_EQ(SCC_OK, Checkout({Path("a.txt")}));
    Edit("a.txt", "two\n");
    EXPECT_EQ(SCC_OK, Checkin({Path("a.txt")}, Case().comment));
    const std::string log = Log("a.txt");
    EXPECT_NE(std::string::npos, log.find(std::string("\n") + Case().logged + "\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Comments, CheckinCommentTest,
    ::testing::Combine(EveryRoot(),
                       ::testing::Values(CommentCase{"Missing", nullptr, "no message"},
                                         CommentCase{"Empty", "", "no message"},
                                         CommentCase{"QuotesAndBackslashes", "say \"hi\" to C:\\dir\\",
                                                     "say \"hi\" to C:\\dir\\"},
                                         CommentCase{"TwoLines", "two\nlines", "two\nlines"})),
    RootAndCaseName<CommentCase>([](const CommentCase& c) { return std::string(c.name); }));

class CheckinConflictTest : public OnEveryRootWith<CheckinFixture, int> {};

TEST_P(CheckinConflictTest, AFailedCommitShowsTheOutputAndAsks) {
    const int answer = Case();
    MakeProject({{"a.txt", "first\nmiddle\nlast\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(SCC_OK, Checkout({a}));
    CommitAsOther("a.txt", "first\nmiddle\nlast theirs\n");
    Edit("a.txt", "first mine\nmiddle\nlast\n");

    textOut_ = TextOutLog(); // the check-out's own lines
    platform::ui::Headless::Instance().PushAnswer(answer);
    const SCCRTN result = Checkin({a}, "mine");

    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(kQuestion, Boxes()[0].text);
    EXPECT_EQ(platform::ui::kMbOkCancel, Boxes()[0].type & platform::ui::kMbButtonMask);
    EXPECT_EQ(Owner(), Boxes()[0].owner);
    // The commit's lines come first: as information while it runs, then, the run having failed, the
    // same lines again as error lines. One line a call, without line ends.
    const std::vector<std::string>& texts = textOut_.texts;
    std::size_t shown = 0;
    while (shown < texts.size() && textOut_.types[shown] == SCC_MSG_INFO)
        ++shown;
    std::size_t errors = shown;
    while (errors < texts.size() && textOut_.types[errors] == SCC_MSG_ERROR)
        ++errors;
    ASSERT_GT(shown, 0u) << ::testing::PrintToString(texts);
    ASSERT_EQ(2 * shown, errors) << ::testing::PrintToString(texts);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(shown)),
              std::vector<std::string>(texts.begin() + static_cast<long>(shown),
                                       texts.begin() + static_cast<long>(errors)));
    EXPECT_NE(std::string::npos, texts[shown].find("Up-to-date check failed")) << texts[shown];
    for (const std::string& line : texts)
        EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    // Whatever the answer, the file was not checked in: it stays writable, with the user's edit in it.
    EXPECT_FALSE(IsReadOnly(a));

    if (answer == platform::ui::kIdOk) {
        EXPECT_EQ(SCC_E_VERIFYMERGE, result) << "merged, not checked in";
        ASSERT_LT(errors, textOut_.texts.size()) << "the update's lines follow";
        for (std::size_t i = errors; i < textOut_.texts.size(); ++i) {
            EXPECT_EQ(SCC_MSG_INFO, textOut_.types[i]);
            EXPECT_EQ(std::string::npos, textOut_.texts[i].find("Up-to-date"))
                << "the output was emptied first";
        }
        EXPECT_NE(std::string::npos, textOut_.texts.back().find("a.txt")) << textOut_.texts.back();
        EXPECT_EQ("first mine\nmiddle\nlast theirs\n", ReadFile(a)) << "the update merged both changes";
        EXPECT_EQ(std::string::npos, Context().output.Text().find("Up-to-date"));
        // Checked in again, it goes through.
        EXPECT_EQ(SCC_OK, Checkin({a}, "merged"));
        EXPECT_TRUE(IsReadOnly(a));
    } else {
        EXPECT_EQ(SCC_E_CHECKINCONFLICT, result);
        EXPECT_EQ(errors, textOut_.texts.size()) << "no update ran";
        EXPECT_EQ("first mine\nmiddle\nlast\n", ReadFile(a));
    }
}

TEST_P(CheckinTest, AnUpdateThatLeavesConflictsAnswersFixMerge) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(SCC_OK, Checkout({a}));
    CommitAsOther("a.txt", "theirs\n");
    Edit("a.txt", "mine\n");
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdOk);
    EXPECT_EQ(SCC_E_FIXMERGE, Checkin({a}, "mine"));
    const std::string merged = ReadFile(a);
    EXPECT_NE(std::string::npos, merged.find("mine")) << merged;
    EXPECT_NE(std::string::npos, merged.find("theirs")) << merged;
    EXPECT_FALSE(IsReadOnly(a));
    // The client keeps the user's own copy of a file it merged.
    EXPECT_EQ("mine\n", ReadFile(Path(".#a.txt.1.1.1.1")));
}

// A case name for the button the question is answered with.
std::string AnswerName(int answer) {
    if (answer == platform::ui::kIdOk) return "Ok";
    if (answer == platform::ui::kIdCancel) return "Cancel";
    return "Answer" + std::to_string(answer);
}

INSTANTIATE_TEST_SUITE_P(Answers, CheckinConflictTest,
                         ::testing::Combine(EveryRoot(),
                                            ::testing::Values(platform::ui::kIdOk, platform::ui::kIdCancel)),
                         RootAndCaseName<int>(AnswerName));

TEST_P(CheckinTest, WithoutATextOutFunctionTheQuestionIsStillAsked) {
    MakeProject({{"a.txt", "one\n"}});
    Context().textOutCallback = nullptr;
    WriteFile(Path("new.txt"), "not under control\n");
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdOk);
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Checkin({Path("new.txt")}, "x"));
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_TRUE(textOut_.texts.empty());
}

TEST_P(CheckinTest, AContextWithoutAProjectRunsNothingAndShowsNothing) {
    // SetUp's context never opened a project; the IDE gave it a text-out function all the same.
    Context().textOutCallback = &RecordTextOut;
    const std::string file = scratch_.Sub("loose.txt");
    WriteFile(file, "text\n");
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Checkin({file}, "x"));
    EXPECT_TRUE(textOut_.texts.empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(IsReadOnly(file));
    EXPECT_TRUE(Context().output.Text().empty());
}

TEST_F(CheckinLocalTest, TheCommitNamesRelativePathsAndAnEmptyListNamesNone) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    Context().workingDirectory = workDir_ + "/"; // with its separator: nothing more is cut
    WriteFile(Path("sub/x y.txt"), "new\n");
    EXPECT_EQ(SCC_OK, Checkin({Path("a.txt"), Path("sub/x y.txt")}, "c"));
    EXPECT_EQ(SCC_OK, Checkin({}, ""));
    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"commit", "-R", "-m", "c", "a.txt", "sub/x y.txt"}),
              CommandOf(runs[0]));
    EXPECT_EQ((std::vector<std::string>{"commit", "-R", "-m", "no message"}), CommandOf(runs[1]));
}

// The client names itself in its messages by the name it was started as: "cvs" on Linux, "cvs.exe" as
// the Windows client. A file that was never added is not under control whichever it says.
TEST_F(CheckinLocalTest, AFileNeverAddedIsNotControlledWhateverTheClientCallsItself) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("new.txt"), "new\n");
    UseFakeClient();
    fake_.Set("FAKE_CVS_EXIT", "1");
    for (const char* program : {"cvs", "cvs.exe"}) {
        const std::string name = program;
        fake_.Set("FAKE_CVS_STDERR", name + " commit: use `" + name +
                                         " add' to create an entry for `new.txt'\n" + name +
                                         " [commit aborted]: correct above errors first!\n");
        EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Checkin({Path("new.txt")}, "x")) << program;
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, CheckinTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
