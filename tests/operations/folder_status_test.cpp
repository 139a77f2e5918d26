// Folder status through the export: each kind of folder of a bound working copy, on every root kind
// and with each client, and the call runs no client.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

class FolderStatusFixture : public OperationsTest {
  protected:
    std::vector<LONG> FolderStatus(const std::vector<std::string>& folders) {
        std::vector<LPCSTR> names = Names(folders);
        std::vector<LONG> statuses(folders.size(), 0x7777);
        EXPECT_EQ(SCC_OK, NoLeak([&] {
                      return SccDirQueryInfo(context_, static_cast<LONG>(names.size()), names.data(),
                                             statuses.data());
                  }));
        return statuses;
    }
};

class FolderStatusTest : public OnEveryRoot<FolderStatusFixture> {};
class FolderStatusLocalTest : public FolderStatusFixture {};

constexpr LONG kControlled = SCC_DIRSTATUS_CONTROLLED;
constexpr LONG kEmpty = SCC_DIRSTATUS_CONTROLLED | SCC_DIRSTATUS_EMPTYPROJ;

TEST_P(FolderStatusTest, EachKindOfFolder) {
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}, {"tree/deep/c.txt", "three\n"}});
    // A folder added to the repository with nothing in it yet, one holding only a file scheduled for
    // adding, and a plain folder the repository does not know.
    ASSERT_EQ(0, Shell("mkdir -p " + ShellQuote(Path("fresh")) + " " + ShellQuote(Path("pending")) + " " +
                       ShellQuote(Path("plain"))));
    WriteFile(Path("pending/new.txt"), "new\n");
    WriteFile(Path("plain/x.txt"), "x\n");
    ASSERT_EQ(0, Cvs(workDir_, "add fresh pending"));
    ASSERT_EQ(0, Cvs(Path("pending"), "add new.txt"));

    EXPECT_EQ((std::vector<LONG>{kControlled, kControlled, kControlled, kControlled, kEmpty, kEmpty,
                                 SCC_DIRSTATUS_NOTCONTROLLED, SCC_DIRSTATUS_NOTCONTROLLED,
                                 SCC_DIRSTATUS_NOTCONTROLLED}),
              FolderStatus({workDir_, Path("sub"), Path("tree") + "/", Path("tree/deep"), Path("fresh"),
                            Path("pending"), Path("plain"), Path("missing"), scratch_.path()}));
}

TEST_F(FolderStatusLocalTest, NoClientRunsAndOddNamesAreNotControlled) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    // A CVS folder that lacks the file naming the repository folder is not a working folder.
    ASSERT_EQ(0, Shell("mkdir -p " + ShellQuote(Path("half/CVS"))));
    WriteFile(Path("half/CVS/Entries"), "/x.txt/1.1/dummy//\n");
    const std::string half = Path("half");
    std::vector<LPCSTR> names = {workDir_.c_str(), nullptr, "", half.c_str()};
    std::vector<LONG> statuses(4, 0x7777);
    EXPECT_EQ(SCC_OK, SccDirQueryInfo(context_, 4, names.data(), statuses.data()));
    EXPECT_EQ((std::vector<LONG>{kControlled, SCC_DIRSTATUS_NOTCONTROLLED, SCC_DIRSTATUS_NOTCONTROLLED,
                                 SCC_DIRSTATUS_NOTCONTROLLED}),
              statuses);
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(SCC_OK, SccDirQueryInfo(context_, 0, nullptr, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccDirQueryInfo(context_, 1, nullptr, statuses.data()));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccDirQueryInfo(nullptr, 1, names.data(), statuses.data()));
}

INSTANTIATE_TEST_SUITE_P(Roots, FolderStatusTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
