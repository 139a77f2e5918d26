// The status query and populate list on working copies that the real client made and changed: a
// module imported into a local repository, checked out, edited, added to and removed from.
#include "fixtures/ide_support.h"
#include "context/provider_context.h"
#include "workcopy_support.h"

#include <sys/stat.h>

#include <string>
#include <vector>

using corvanetest::ShellQuote;
using corvanetest::WriteFile;

namespace {

struct Call {
    bool add;
    std::string path;
};

BOOL Record(LPVOID data, BOOL add, LONG status, LPSTR path) {
    EXPECT_EQ(SCC_STATUS_CONTROLLED, status);
    static_cast<std::vector<Call>*>(data)->push_back({add != 0, path});
    return 1;
}

class RealCheckout : public corvanetest::IdeTest {
  protected:
    void SetUp() override {
        IdeTest::SetUp();
        const std::string source = scratch_.Sub("source");
        WriteFile(source + "/Main.cpp", "int main() {}\n");
        WriteFile(source + "/Sub/Util.h", "#pragma once\n");
        WriteFile(source + "/Sub/Deep/Notes.txt", "notes\n");
        ASSERT_EQ(0, Cvs(source, "import -m initial proj vendor start"));
    }

    // Points the provider at `folder`, as an open project does, without a trailing separator.
    void UseWorkingFolder(const std::string& folder) {
        corvane::ContextOf(context_)->workingDirectory = folder;
    }

    std::vector<Call> Populate(const std::string& folder) {
        std::vector<Call> calls;
        LPCSTR name = folder.c_str();
        LONG status = 0;
        EXPECT_EQ(SCC_OK,
                  SccPopulateList(context_, SCC_COMMAND_GET, 1, &name, &Record, &calls, &status, SCC_PL_DIR));
        return calls;
    }
};

TEST_F(RealCheckout, StatusFollowsWhatTheClientAndTheUserDo) {
    const std::string wc = OtherCheckout("proj");
    UseWorkingFolder(wc);
    const std::vector<std::string> files = {wc + "/Main.cpp", wc + "/Sub/Util.h", wc + "/Sub/Deep/Notes.txt",
                                            wc + "/New.txt", wc + "/Private.txt"};
    // Fresh from the client: writable, times as the Entries record them.
    EXPECT_EQ((std::vector<LONG>{0x1003, 0x1003, 0x1003, 0, 0}), Status(files));
    EXPECT_EQ(wc + "/", corvane::ContextOf(context_)->workingDirectory);

    // Edited, made read-only, added, removed, and one file the client never heard of.
    WriteFile(wc + "/Main.cpp", "int main() { return 1; }\n");
    wctest::SetLastWrite(wc + "/Main.cpp", wctest::kEntryTime);
    wctest::SetReadOnly(wc + "/Sub/Util.h", true);
    WriteFile(wc + "/New.txt", "new\n");
    ASSERT_EQ(0, Cvs(wc, "add New.txt"));
    ASSERT_EQ(0, Cvs(wc, "remove -f Sub/Deep/Notes.txt"));
    WriteFile(wc + "/Private.txt", "mine\n");
    EXPECT_EQ((std::vector<LONG>{0x1803, 0x0001, 0x0001, 0x1803, 0}), Status(files));

    // The client brings the edited file back to the repository's version: no longer modified.
    ASSERT_EQ(0, ::unlink((wc + "/Main.cpp").c_str()));
    ASSERT_EQ(0, Cvs(wc, "update Main.cpp"));
    EXPECT_EQ(0x1003, Status(wc + "/Main.cpp"));
}

TEST_F(RealCheckout, ReadOnlyCheckoutIsCheckedIn) {
    const std::string parent = scratch_.Sub("readonly");
    ASSERT_EQ(0, corvanetest::Shell("mkdir -p " + ShellQuote(parent)));
    ASSERT_EQ(0, Cvs(parent, "-r checkout proj"));
    UseWorkingFolder(parent + "/proj/");
    EXPECT_EQ((std::vector<LONG>{0x0001, 0x0001, 0x0001}),
              Status({parent + "/proj/Main.cpp", parent + "/proj/Sub/Util.h",
                      parent + "/proj/Sub/Deep/Notes.txt"}));
}

TEST_F(RealCheckout, PopulateListGivesEveryControlledFile) {
    const std::string wc = OtherCheckout("proj");
    WriteFile(wc + "/New.txt", "new\n");
    ASSERT_EQ(0, Cvs(wc, "add New.txt"));
    UseWorkingFolder("/elsewhere");
    const std::vector<Call> calls = Populate(wc);
    ASSERT_EQ(5u, calls.size());
    EXPECT_FALSE(calls[0].add);
    EXPECT_EQ(wc, calls[0].path);
    // In key order, each under its own name: a file system that tells letter case apart finds them.
    const std::vector<std::string> expected = {wc + "/Main.cpp", wc + "/New.txt", wc + "/Sub/Deep/Notes.txt",
                                               wc + "/Sub/Util.h"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(calls[i + 1].add);
        EXPECT_EQ(expected[i], calls[i + 1].path);
    }
    EXPECT_EQ("/elsewhere", corvane::ContextOf(context_)->workingDirectory);
}

} // namespace
