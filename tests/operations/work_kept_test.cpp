// The user's work survives what goes wrong: failed check-ins, replaced copies, files in the way, names
// that look like options, links and set-aside names. Each case runs through the exports with the real
// client and then looks at the user's files.
#include "operations_fixture.h"

#include "cvs/quoting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <tuple>

namespace corvanetest {
namespace {

class WorkKeptFixture : public OperationsTest {
  protected:
    SCCRTN Get(const std::vector<std::string>& paths, LONG options = 0) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), options, nullptr);
        });
    }
    SCCRTN Add(const std::vector<std::string>& paths, LONG flags) {
        std::vector<LPCSTR> names = Names(paths);
        std::vector<LONG> options(names.size(), flags);
        return NoLeak([&] {
            return SccAdd(context_, Owner(), static_cast<LONG>(names.size()), names.data(), "added",
                          options.data(), nullptr);
        });
    }
    // Another user adds `relative` (in a folder the module has) with `text` and commits it.
    void AddAsOther(const std::string& relative, const std::string& text) {
        const std::string other = OtherCheckout(module_, "adder");
        WriteFile(other + "/" + relative, text);
        ASSERT_EQ(0, Cvs(other, "add " + ShellQuote(relative)));
        ASSERT_EQ(0, Cvs(other, "commit -m theirs " + ShellQuote(relative)));
    }
    bool SaidSomething(const std::string& words) const {
        for (const std::string& text : textOut_.texts)
            if (text.find(words) != std::string::npos) return true;
        return false;
    }
};

// The cases run on every root kind.
class WorkKeptTest : public OnEveryRoot<WorkKeptFixture> {};

TEST_P(WorkKeptTest, AFailedCheckInLeavesTheFileCheckedOutAndTheNextCheckOutKeepsTheEdits) {
    MakeProject({{"a.txt", "one\ntwo\nthree\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(SCC_OK, Checkout({a}));
    CommitAsOther("a.txt", "one\ntwo\nthree theirs\n");
    Edit("a.txt", "one mine\ntwo\nthree\n");

    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdCancel);
    EXPECT_EQ(SCC_E_CHECKINCONFLICT, Checkin({a}, "mine"));
    EXPECT_FALSE(IsReadOnly(a));
    EXPECT_EQ(SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_MODIFIED,
              Status(a));

    // Already checked out: left alone.
    EXPECT_EQ(SCC_OK, Checkout({a}));
    EXPECT_EQ("one mine\ntwo\nthree\n", ReadFile(a));
}

TEST_P(WorkKeptTest, CheckOutOfAReadOnlyFileWithChangesMergesInsteadOfReplacing) {
    MakeProject({{"a.txt", "one\ntwo\nthree\n"}});
    const std::string a = Path("a.txt");
    Edit("a.txt", "one mine\ntwo\nthree\n");
    ASSERT_TRUE(platform::SetAttributes(a, platform::kAttrReadOnly));
    CommitAsOther("a.txt", "one\ntwo\nthree theirs\n");

    EXPECT_EQ(SCC_OK, Checkout({a}));
    EXPECT_EQ("one mine\ntwo\nthree theirs\n", ReadFile(a)) << "the client merged both changes";
    EXPECT_FALSE(IsReadOnly(a));
}

TEST_P(WorkKeptTest, UndoKeepsTheReplacedCopyWhereTheClientKeepsOneAndSaysWhere) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    const std::string a = Path("a.txt"), b = Path("sub/b.txt");
    ASSERT_EQ(SCC_OK, Checkout({a, b}));
    Edit("a.txt", "one mine\n");

    EXPECT_EQ(SCC_OK, Uncheckout({a, b}));
    EXPECT_EQ("one\n", ReadFile(a));
    EXPECT_TRUE(IsReadOnly(a));
    EXPECT_EQ("one mine\n", ReadFile(Path(".#a.txt.1.1.1.1.kept")));
    EXPECT_FALSE(Exists(Path("sub/.#b.txt.1.1.1.1.kept"))) << "an unchanged copy is not kept";
    EXPECT_TRUE(SaidSomething(".#a.txt.1.1.1.1.kept"));
    EXPECT_EQ(SCC_MSG_WARNING, textOut_.types.back());

    // A second undo of new changes does not take the first kept copy's name.
    ASSERT_EQ(SCC_OK, Checkout({a}));
    Edit("a.txt", "one again\n");
    EXPECT_EQ(SCC_OK, Uncheckout({a}));
    EXPECT_EQ("one mine\n", ReadFile(Path(".#a.txt.1.1.1.1.kept")));
    EXPECT_EQ("one again\n", ReadFile(Path(".#a.txt.1.1.1.1.kept.2")));
}

TEST_P(WorkKeptTest, ASetAsideNameNeverTakesAUsersFile) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    WriteFile(a + ".corvane-get", "the user's own file\n");
    CommitAsOther("a.txt", "two\n");

    EXPECT_EQ(SCC_OK, Get({a}));
    EXPECT_EQ("two\n", ReadFile(a));
    EXPECT_EQ("the user's own file\n", ReadFile(a + ".corvane-get"));
    EXPECT_FALSE(Exists(a + ".corvane-get.2"));
}

TEST_P(WorkKeptTest, AFileInTheWayOfAFileGetStaysAndTheCallSaysSo) {
    MakeProject({{"a.txt", "one\n"}});
    AddAsOther("notes.txt", "theirs\n");
    WriteFile(Path("notes.txt"), "mine, never committed\n");
    EXPECT_NE(SCC_OK, Get({Path("notes.txt")}));
    EXPECT_EQ("mine, never committed\n", ReadFile(Path("notes.txt")));
    EXPECT_TRUE(SaidSomething("in the way")) << (textOut_.texts.empty() ? "" : textOut_.texts[0]);
}

TEST_P(WorkKeptTest, AFileInTheWayOfAFolderGetKeepsTheFolderAndTheCallSaysSo) {
    MakeProject({{"src/a.txt", "one\n"}});
    Edit("src/a.txt", "one mine\n");
    AddAsOther("src/notes.txt", "theirs\n");
    WriteFile(Path("src/notes.txt"), "mine, never committed\n");

    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get({Path("src")}, SCC_GET_ALL));
    EXPECT_EQ("mine, never committed\n", ReadFile(Path("src/notes.txt")));
    EXPECT_EQ("one mine\n", ReadFile(Path("src/a.txt")));
    EXPECT_TRUE(SaidSomething("move away `src/notes.txt'; it is in the way"));
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types.back());
    EXPECT_FALSE(Exists(Path("src.corvane-old")));
}

TEST_P(WorkKeptTest, AFolderGetKeepsAReplacedFileWithChangesAndAFileCheckedOutStaysWritable) {
    MakeProject({{"src/a.txt", "one\n"}, {"src/b.txt", "two\n"}, {"src/c.txt", "three\n"}});
    ASSERT_EQ(SCC_OK, Checkout({Path("src/b.txt")}));
    Edit("src/a.txt", "one mine\n");
    CommitAsOther("src/a.txt", "one theirs\n");

    EXPECT_EQ(SCC_OK, Get({Path("src")}, SCC_GET_ALL));
    EXPECT_EQ("one theirs\n", ReadFile(Path("src/a.txt")));
    EXPECT_EQ("one mine\n", ReadFile(Path("src/.#a.txt.1.1.1.1.kept")));
    // Both were writable, checked out by the user (an edit makes a file writable); they stay so.
    EXPECT_FALSE(IsReadOnly(Path("src/a.txt")));
    EXPECT_FALSE(IsReadOnly(Path("src/b.txt")));
    EXPECT_TRUE(IsReadOnly(Path("src/c.txt")));
    EXPECT_TRUE(SaidSomething(".#a.txt.1.1.1.1.kept"));
}

TEST_P(WorkKeptTest, AttributeChangesNeverFollowALinkOutOfTheProject) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string outside = scratch_.Sub("outside.txt");
    WriteFile(outside, "not the project's\n");
    ASSERT_EQ(0, chmod(outside.c_str(), 0644));
    ASSERT_EQ(0, symlink(outside.c_str(), Path("link.txt").c_str()));

    Add({Path("link.txt")}, SCC_FILETYPE_TEXT);
    LPSTR names[] = {nullptr};
    std::string link = Path("link.txt");
    names[0] = &link[0];
    SccCheckin(context_, Owner(), 1, names, "c", 0, nullptr);
    struct stat st;
    ASSERT_EQ(0, stat(outside.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777) << "the file outside the project became read-only";
    EXPECT_EQ("not the project's\n", ReadFile(outside));
}

TEST_P(WorkKeptTest, ALocalFileThatDoesNotExistIsNamedSoByAddCheckInAndDiff) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    std::string gone = Path("gone.txt");
    EXPECT_EQ(SCC_E_FILENOTEXIST, Add({gone}, SCC_FILETYPE_TEXT));
    EXPECT_EQ(SCC_E_FILENOTEXIST, Checkin({gone}, "c"));
    EXPECT_TRUE(Runs().empty()) << "nothing was run for a file that is not there";
    EXPECT_TRUE(SaidSomething("gone.txt does not exist"));
    // A controlled file deleted by hand: the diff has no local file to compare, the check-in no file
    // to commit (only a removal the user scheduled is checked in without one).
    Context().cvsExecutable = Wrapper();
    ASSERT_EQ(0, unlink(Path("a.txt").c_str()));
    EXPECT_EQ(SCC_E_FILENOTEXIST, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ(SCC_E_FILENOTEXIST, Checkin({Path("a.txt")}, "c"));
}

// Names that the client would read as options, through every command that names files.
// Names that look like options, on every kind of root.
class OptionLikeNameTest : public WorkKeptFixture,
                           public ::testing::WithParamInterface<std::tuple<Setup, const char*>> {
  protected:
    RootKind Kind() const override { return std::get<0>(GetParam()).root; }
    TestClient Client() const override { return std::get<0>(GetParam()).client; }
};

TEST_P(OptionLikeNameTest, ReachesTheClientAsAName) {
    const std::string name = std::get<1>(GetParam());
    MakeProject({{"keep.txt", "keep\n"}});
    const std::string file = Path(name);
    WriteFile(file, "odd\n");

    // Removing it while it is not under control deletes nothing.
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Remove({file}));
    EXPECT_EQ("odd\n", ReadFile(file));
    EXPECT_EQ("keep\n", ReadFile(Path("keep.txt")));

    EXPECT_EQ(SCC_OK, Add({file}, SCC_FILETYPE_TEXT));
    EXPECT_TRUE(Exists(repository_ + "/work/" + name + ",v"));
    EXPECT_EQ(SCC_OK, Checkout({file}));
    Edit(name, "odd, edited\n");
    EXPECT_EQ(SCC_OK, Checkin({file}, "edited"));
    EXPECT_EQ(SCC_OK, History({file})) << (textOut_.texts.empty() ? "" : textOut_.texts.back());
    CommitAsOther("./" + name, "theirs\n");
    EXPECT_EQ(SCC_OK, Get({file}));
    EXPECT_EQ("theirs\n", ReadFile(file));

    EXPECT_EQ(SCC_OK, Remove({file}));
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ("keep\n", ReadFile(Path("keep.txt"))) << "only the named file went";
    EXPECT_EQ(SCC_OK, Checkin({file}, "gone"));
    EXPECT_TRUE(Exists(repository_ + "/work/Attic/" + name + ",v"));
    EXPECT_TRUE(Exists(repository_ + "/work/keep.txt,v"));
}

INSTANTIATE_TEST_SUITE_P(Names, OptionLikeNameTest,
                         ::testing::Combine(EveryRoot(),
                                            ::testing::Values("-l", "-C", "-f", "-kb", "--help", "-")),
                         [](const ::testing::TestParamInfo<std::tuple<Setup, const char*>>& info) {
                             std::string label = "Dash";
                             const char* name = std::get<1>(info.param);
                             for (const char* c = name; *c != '\0'; ++c)
                                 if (*c != '-') label += *c;
                             return SetupName(std::get<0>(info.param)) + "_" + label +
                                    std::to_string(std::string(name).size());
                         });

// The file list of every builder writes such a name below the current folder.
TEST(OptionLikeNames, AreWrittenBelowTheCurrentFolderInEveryFileList) {
    for (const char* name : {"-l", "-C", "-f", "-kb", "--help", "-", "-a b"}) {
        std::string list;
        corvane::AppendToFileList(list, name);
        const std::string expected = std::string(name).find(' ') == std::string::npos
                                         ? std::string(" ./") + name
                                         : std::string(" \"./") + name + "\"";
        EXPECT_EQ(expected, list) << name;
    }
    std::string plain;
    corvane::AppendToFileList(plain, "a-b");
    EXPECT_EQ(" a-b", plain);
}

INSTANTIATE_TEST_SUITE_P(Roots, WorkKeptTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
