// Rename and move through the export on every root kind and with each client: the IDE has renamed
// the local file; the repository follows in one commit, the new name's log says where it came from,
// another user's update sees the new name and not the old, and a refused or failed rename changes
// nothing of the repository or of the user's file.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

class RenameFixture : public OperationsTest {
  protected:
    // What the IDE does: the local file moves (its folders made as needed), then SccRename.
    SCCRTN RenameAsIde(const std::string& from, const std::string& to) {
        const std::string target = Path(to);
        EXPECT_EQ(0, Shell("mkdir -p \"$(dirname " + ShellQuote(target) + ")\" && mv " +
                           ShellQuote(Path(from)) + " " + ShellQuote(target)));
        return Rename(Path(from), target);
    }
    SCCRTN Rename(const std::string& from, const std::string& to) {
        return NoLeak([&] { return SccRename(context_, Owner(), from.c_str(), to.c_str()); });
    }
    std::string Log(const std::string& folder, const std::string& name) {
        std::string out;
        Cvs(folder, "log " + ShellQuote(name), &out);
        return out;
    }
};

class RenameTest : public OnEveryRoot<RenameFixture> {};
class RenameLocalTest : public RenameFixture {};

TEST_P(RenameTest, RenameInAFolderAndMoveIntoANewTreeReachTheRepositoryAndAnotherUser) {
    const std::string binary("bin\0\x01\xff\r\n", 8);
    MakeProject({{"a.txt", "one\n"}, {"b.bin", binary}, {"sub/keep.txt", "k\n"}});
    const std::string other = OtherCheckout(module_);
    ASSERT_EQ(0, Cvs(other, "admin -kb b.bin"));
    ASSERT_EQ(0, Cvs(workDir_, "-r update -A b.bin"));
    ASSERT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/b.bin/1.1.1.1/"));

    EXPECT_EQ(SCC_OK, RenameAsIde("a.txt", "renamed.txt")) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ(SCC_OK, RenameAsIde("b.bin", "sub/new/deeper/moved.bin"))
        << ::testing::PrintToString(textOut_.texts);

    // The user's files are where the IDE put them, untouched; the old names are not back.
    EXPECT_EQ("one\n", ReadFile(Path("renamed.txt")));
    EXPECT_EQ(binary, ReadFile(Path("sub/new/deeper/moved.bin")));
    EXPECT_FALSE(Exists(Path("a.txt")));
    EXPECT_FALSE(Exists(Path("b.bin")));
    EXPECT_EQ((std::vector<LONG>{SCC_STATUS_CONTROLLED, SCC_STATUS_CONTROLLED, SCC_STATUS_NOTCONTROLLED}),
              Status({Path("renamed.txt"), Path("sub/new/deeper/moved.bin"), Path("a.txt")}));
    EXPECT_NE(std::string::npos, ReadFile(Path("sub/new/deeper/CVS/Entries")).find("/moved.bin/1.1/"));
    EXPECT_NE(std::string::npos, ReadFile(Path("sub/new/deeper/CVS/Entries")).find("/-kb/"));

    // A file with changes not checked in is renamed at the revision the user has; the changes stay
    // the user's, under the new name.
    ASSERT_EQ(SCC_OK, Checkout({Path("sub/keep.txt")}));
    Edit("sub/keep.txt", "k\nmine\n");
    EXPECT_EQ(SCC_OK, RenameAsIde("sub/keep.txt", "sub/kept.txt"))
        << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ("k\nmine\n", ReadFile(Path("sub/kept.txt")));
    EXPECT_EQ("k\n", RepositoryText("sub/kept.txt"));
    EXPECT_EQ(SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER | SCC_STATUS_MODIFIED,
              Status(Path("sub/kept.txt")));

    // Committed: the old names are in the Attic with their history, the new ones at head.
    EXPECT_TRUE(Exists(repository_ + "/work/Attic/a.txt,v"));
    EXPECT_TRUE(Exists(repository_ + "/work/Attic/b.bin,v"));
    EXPECT_TRUE(Exists(repository_ + "/work/renamed.txt,v"));
    EXPECT_NE(std::string::npos,
              ReadFile(repository_ + "/work/sub/new/deeper/moved.bin,v").find("expand\t@b@;"));
    EXPECT_NE(std::string::npos, Log(workDir_, "renamed.txt").find("Renamed from a.txt to renamed.txt"));

    // Another user's update sees the new names and not the old ones, the binary byte for byte.
    ASSERT_EQ(0, Cvs(other, "update -d -P"));
    EXPECT_EQ("one\n", ReadFile(other + "/renamed.txt"));
    EXPECT_EQ(binary, ReadFile(other + "/sub/new/deeper/moved.bin"));
    EXPECT_FALSE(Exists(other + "/a.txt"));
    EXPECT_FALSE(Exists(other + "/b.bin"));
    EXPECT_EQ("k\n", ReadFile(other + "/sub/kept.txt"));
    EXPECT_FALSE(Exists(other + "/sub/keep.txt"));
    EXPECT_NE(
        std::string::npos,
        Log(other + "/sub/new/deeper", "moved.bin").find("Renamed from b.bin to sub/new/deeper/moved.bin"));
}

TEST_P(RenameTest, ATakenTargetIsRefusedAndAFailedCommitTakesTheScheduleBack) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
    // Another user adds c.txt, which this working copy does not know yet, and changes b.txt.
    const std::string other = OtherCheckout(module_);
    WriteFile(other + "/c.txt", "theirs\n");
    ASSERT_EQ(0, Cvs(other, "add c.txt"));
    ASSERT_EQ(0, Cvs(other, "commit -m theirs c.txt"));
    CommitAsOther("b.txt", "two\ntheirs\n");
    const std::string entries = ReadFile(Path("CVS/Entries"));

    EXPECT_EQ(SCC_E_OPNOTPERFORMED, RenameAsIde("a.txt", "c.txt"));
    EXPECT_EQ(entries, ReadFile(Path("CVS/Entries")));
    EXPECT_EQ("one\n", ReadFile(Path("c.txt")));
    EXPECT_TRUE(Exists(repository_ + "/work/a.txt,v"));
    EXPECT_EQ("theirs\n", RepositoryText("c.txt"));
    ASSERT_FALSE(textOut_.texts.empty());
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types.back());

    // b.txt is not up to date: the commit fails, and neither name stays scheduled.
    textOut_.texts.clear();
    EXPECT_NE(SCC_OK, RenameAsIde("b.txt", "d.txt"));
    EXPECT_FALSE(textOut_.texts.empty());
    EXPECT_EQ("two\n", ReadFile(Path("d.txt")));
    EXPECT_FALSE(Exists(Path("b.txt")));
    const std::string after = ReadFile(Path("CVS/Entries"));
    EXPECT_EQ(std::string::npos, after.find("/d.txt/")) << after;
    EXPECT_NE(std::string::npos, after.find("/b.txt/1.1.1.1/")) << after;
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, Status(Path("d.txt")));
    EXPECT_FALSE(Exists(repository_ + "/work/d.txt,v"));
    EXPECT_FALSE(Exists(repository_ + "/work/Attic/b.txt,v"));
}

TEST_F(RenameLocalTest, RefusalsRunNoClientAndChangeNothing) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
    WriteFile(Path("loose.txt"), "x\n");
    // A file only scheduled for adding: its schedule moves to the new name, and nothing is committed.
    WriteFile(Path("fresh.txt"), "new\n");
    ASSERT_EQ(0, Cvs(workDir_, "add fresh.txt"));
    Context().cvsExecutable = RealCvs();
    EXPECT_EQ(SCC_OK, RenameAsIde("fresh.txt", "fresh2.txt")) << ::testing::PrintToString(textOut_.texts);
    EXPECT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/fresh2.txt/0/"));
    EXPECT_EQ(std::string::npos, ReadFile(Path("CVS/Entries")).find("/fresh.txt/"));
    EXPECT_FALSE(Exists(repository_ + "/work/fresh2.txt,v"));
    EXPECT_EQ("new\n", ReadFile(Path("fresh2.txt")));
    UseFakeClient();
    const std::string entries = ReadFile(Path("CVS/Entries"));
    struct Case {
        std::string from, to;
        SCCRTN code;
        std::string says;
    };
    const std::vector<Case> cases = {
        {Path("loose.txt"), Path("loose2.txt"), SCC_E_FILENOTCONTROLLED, "is not under source control"},
        {scratch_.Sub("elsewhere.txt"), Path("x.txt"), SCC_E_FILENOTCONTROLLED, "lies outside the project"},
        {Path("a.txt"), scratch_.Sub("out.txt"), SCC_E_OPNOTPERFORMED, "lies outside the project"},
        {Path("a.txt"), Path("b.txt"), SCC_E_OPNOTPERFORMED, "is already under source control"},
        // The IDE has not renamed the file on disk.
        {Path("a.txt"), Path("z.txt"), SCC_E_OPNOTPERFORMED, "is not renamed on disk"},
    };
    for (const Case& c : cases) {
        textOut_.texts.clear();
        EXPECT_EQ(c.code, Rename(c.from, c.to)) << c.from << " -> " << c.to;
        ASSERT_EQ(1u, textOut_.texts.size()) << c.from;
        EXPECT_NE(std::string::npos, textOut_.texts[0].find(c.says)) << textOut_.texts[0];
    }
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(entries, ReadFile(Path("CVS/Entries")));
    EXPECT_EQ("one\n", ReadFile(Path("a.txt")));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR,
              NoLeak([&] { return SccRename(context_, Owner(), Path("a.txt").c_str(), nullptr); }));
    EXPECT_EQ(SCC_OK, Close());
    EXPECT_EQ(SCC_E_PROJNOTOPEN, Rename(Path("a.txt"), Path("z.txt")));
}

INSTANTIATE_TEST_SUITE_P(Roots, RenameTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
