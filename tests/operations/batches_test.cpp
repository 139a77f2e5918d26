// Operations on more files than one command line holds, with the real client: the context's limit is
// set so low that every call takes several runs. Every file ends in the state a single run would give
// it, and a run that fails fails the call while the other runs' files end in their own right state.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

const char* const kComment = "batched";

class BatchesTest : public OperationsTest {
  protected:
    // Room for `room` characters of names in a commit run: two of the short names below.
    void LimitRuns(std::size_t room) {
        Context().argumentCost = 0; // counted in characters, as on Windows
        Context().commandLineLimit =
            Context().CommandLine(corvane::CvsDriver::CommitTail(kComment, "")).size() + 1 + room;
    }
    std::vector<std::string> Paths(const std::vector<std::string>& relative) const {
        std::vector<std::string> paths;
        for (const std::string& r : relative)
            paths.push_back(Path(r));
        return paths;
    }
    std::size_t Runs(const std::string& emptyTail, const std::vector<std::string>& relative) {
        return Context().CutIntoBatches(emptyTail, relative).size();
    }
    std::string Log(const std::string& relative) {
        std::string log;
        EXPECT_EQ(0, Cvs(workDir_, "log -N " + ShellQuote(relative), &log));
        return log;
    }
    SCCRTN Get(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
        });
    }
    SCCRTN Add(const std::vector<std::string>& paths, std::vector<LONG> flags) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccAdd(context_, Owner(), static_cast<LONG>(names.size()), names.data(), kComment,
                          flags.data(), nullptr);
        });
    }
};

TEST_F(BatchesTest, EveryOperationTakesSeveralRunsAndEveryFileEndsInItsState) {
    const std::vector<std::string> old = {"f1.txt", "d1/f2.txt", "d2/f3.txt"};
    MakeProject({{old[0], "1\n"}, {old[1], "2\n"}, {old[2], "3\n"}});
    LimitRuns(20);

    // Add: a new folder, text and binary files, over several add runs and commit runs.
    const std::vector<std::string> added = {"d3/n1.txt", "d3/n2.bin"};
    for (const std::string& name : added)
        WriteFile(Path(name), name + "\n");
    ASSERT_EQ(SCC_OK, Add(Paths(added), {SCC_FILETYPE_TEXT, SCC_FILETYPE_BINARY}));
    for (const std::string& name : added) {
        EXPECT_TRUE(IsReadOnly(Path(name))) << name;
        EXPECT_NE(std::string::npos, Log(name).find(kComment)) << name;
    }
    EXPECT_NE(std::string::npos,
              ReadFile(repository_ + "/" + module_ + "/d3/n2.bin,v").find("\nexpand\t@b@;\n"));

    std::vector<std::string> all = old;
    all.insert(all.end(), added.begin(), added.end());
    const std::vector<std::string> paths = Paths(all);
    ASSERT_GT(Runs(corvane::CvsDriver::CommitTail(kComment, ""), all), 1u);
    ASSERT_GT(Runs(corvane::CvsDriver::UpdateTail(""), all), 1u);
    ASSERT_GT(Runs(corvane::CvsDriver::RemoveTail(""), all), 1u);

    // Check-out, edit, check-in: each file at revision 1.2 with the comment, read-only again.
    ASSERT_EQ(SCC_OK, Checkout(paths));
    for (const std::string& name : all) {
        EXPECT_FALSE(IsReadOnly(Path(name))) << name;
        Edit(name, name + " edited\n");
    }
    ASSERT_EQ(SCC_OK, Checkin(paths, "one comment for every run"));
    for (const std::string& name : all) {
        EXPECT_TRUE(IsReadOnly(Path(name))) << name;
        const std::string log = Log(name);
        EXPECT_NE(std::string::npos, log.find("revision 1.2")) << name;
        EXPECT_NE(std::string::npos, log.find("one comment for every run")) << name;
    }

    // Undo: the edits go, each kept beside its file.
    for (const std::string& name : all)
        Edit(name, "thrown away\n");
    ASSERT_EQ(SCC_OK, Uncheckout(paths));
    for (const std::string& name : all) {
        EXPECT_EQ(name + " edited\n", ReadFile(Path(name))) << name;
        EXPECT_TRUE(IsReadOnly(Path(name))) << name;
    }
    EXPECT_EQ("thrown away\n", ReadFile(Path("d1/.#f2.txt.1.2.kept")));

    // Get: another user's revision of a file in the last run arrives.
    CommitAsOther(added[1], "theirs\n");
    ASSERT_EQ(SCC_OK, Get(paths));
    EXPECT_EQ("theirs\n", ReadFile(Path(added[1])));
    EXPECT_EQ(old[0] + " edited\n", ReadFile(Path(old[0])));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(Path(old[2])));

    // Remove: every file gone and scheduled for removal.
    ASSERT_EQ(SCC_OK, Remove(paths));
    for (const std::string& name : all)
        EXPECT_FALSE(Exists(Path(name))) << name;
    EXPECT_NE(std::string::npos, ReadFile(Path("d1/CVS/Entries")).find("/f2.txt/-1.2/"));
    EXPECT_NE(std::string::npos, ReadFile(Path("d3/CVS/Entries")).find("/n2.bin/-1.3/"));
}

TEST_F(BatchesTest, ALaterCommitRunThatFailsLeavesOnlyItsFilesCheckedOut) {
    const std::vector<std::string> all = {"f1.txt", "f2.txt", "f3.txt", "f4.txt"};
    MakeProject({{all[0], "1\n"}, {all[1], "2\n"}, {all[2], "3\n"}, {all[3], "4\n"}});
    LimitRuns(16);
    ASSERT_EQ(2u, Runs(corvane::CvsDriver::CommitTail(kComment, ""), all));
    const std::vector<std::string> paths = Paths(all);
    ASSERT_EQ(SCC_OK, Checkout(paths));
    for (const std::string& name : all)
        Edit(name, "mine\n");
    // The second run's f3.txt is behind the repository: that run's commit fails.
    CommitAsOther("f3.txt", "theirs\n");
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdCancel);

    EXPECT_EQ(SCC_E_CHECKINCONFLICT, Checkin(paths, kComment));
    for (const std::string& name : {all[0], all[1]}) {
        EXPECT_TRUE(IsReadOnly(Path(name))) << name;
        EXPECT_NE(std::string::npos, Log(name).find("revision 1.2")) << name;
    }
    for (const std::string& name : {all[2], all[3]}) {
        EXPECT_FALSE(IsReadOnly(Path(name))) << name;
        EXPECT_EQ("mine\n", ReadFile(Path(name))) << name;
    }
    EXPECT_EQ(std::string::npos, Log("f4.txt").find("revision 1.2"));
    bool told = false;
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
        told = told ||
               (textOut_.types[i] == SCC_MSG_ERROR && textOut_.texts[i].find("f3.txt") != std::string::npos);
    EXPECT_TRUE(told) << "the failed run's messages reach the IDE";
}

} // namespace
} // namespace corvanetest
