// Check-out and undo check-out against a real repository: the files are fetched again writable or
// read-only, a file that is already checked out keeps its edits, and the run's flag is put back.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

class CheckoutFixture : public OperationsTest {};

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class CheckoutTest : public OnEveryRoot<CheckoutFixture> {};
class CheckoutLocalTest : public CheckoutFixture {};

TEST_P(CheckoutTest, CheckOutEditUndoCycleReportsEachState) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    ASSERT_TRUE(IsReadOnly(a));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));

    EXPECT_EQ(SCC_OK, Checkout({a}));
    EXPECT_FALSE(IsReadOnly(a));
    EXPECT_EQ("one\n", ReadFile(a));
    EXPECT_EQ(0x1003, Status(a));

    Edit("a.txt", "one\nmine\n");
    EXPECT_EQ(0x1803, Status(a));

    EXPECT_EQ(SCC_OK, Uncheckout({a}));
    EXPECT_TRUE(IsReadOnly(a));
    EXPECT_EQ("one\n", ReadFile(a)) << "undo check-out discards the edits";
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
    EXPECT_TRUE(Boxes().empty());
}

TEST_P(CheckoutTest, CheckOutFetchesTheCurrentVersionButLeavesAWritableFileAlone) {
    MakeProject({{"a.txt", "a1\n"}, {"sub/b.txt", "b1\n"}});
    const std::string a = Path("a.txt"), b = Path("sub/b.txt");
    ASSERT_EQ(SCC_OK, Checkout({a}));
    Edit("a.txt", "a1\nmine\n");
    CommitAsOther("a.txt", "a2\n");
    CommitAsOther("sub/b.txt", "b2\n");

    // a.txt is checked out with edits; sub/b.txt is checked in and out of date.
    EXPECT_EQ(SCC_OK, Checkout({a, b}));
    EXPECT_EQ("a1\nmine\n", ReadFile(a))
        << "the edit of a checked-out file is kept, and nothing is merged in";
    EXPECT_FALSE(IsReadOnly(a));
    EXPECT_EQ("b2\n", ReadFile(b)) << "a checked-in file comes back at the repository's version";
    EXPECT_FALSE(IsReadOnly(b));
    EXPECT_EQ(0x1003, Status(b));

    // Only checked-out files named: nothing runs, so nothing else of the folder is touched.
    EXPECT_EQ(SCC_OK, Checkout({a}));
    EXPECT_EQ("", Context().output.Text());
    EXPECT_EQ("a1\nmine\n", ReadFile(a));
}

TEST_P(CheckoutTest, CheckOutOfAMissingFileFetchesIt) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    chmod(a.c_str(), 0644);
    ASSERT_EQ(0, unlink(a.c_str()));
    EXPECT_EQ(SCC_OK, Checkout({a}));
    EXPECT_EQ("one\n", ReadFile(a));
    EXPECT_FALSE(IsReadOnly(a));
}

// A file the repository has no record of, writable or read-only, named alone or beside a controlled
// file: check-out and undo answer that it is not under control, say why, and leave it as it was; the
// controlled file beside it is checked out and undone all the same.
TEST_P(CheckoutTest, CheckOutAndUndoOfAFileNotUnderControlSayWhy) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt"), loose = Path("loose.txt"), locked = Path("locked.txt");
    WriteFile(loose, "mine\n");
    WriteFile(locked, "mine too\n");
    chmod(locked.c_str(), 0444);
    const auto saidWhy = [this](const std::string& path) {
        for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
            if (textOut_.types[i] == SCC_MSG_ERROR &&
                textOut_.texts[i] == path + " is not under source control; add it first")
                return true;
        return false;
    };
    for (bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undo" : "check-out");
        for (const std::vector<std::string>& files :
             {std::vector<std::string>{loose}, std::vector<std::string>{a, loose, locked}}) {
            textOut_ = TextOutLog();
            EXPECT_EQ(SCC_E_FILENOTCONTROLLED, undo ? Uncheckout(files) : Checkout(files))
                << ::testing::PrintToString(textOut_.texts);
            EXPECT_TRUE(saidWhy(loose)) << ::testing::PrintToString(textOut_.texts);
            EXPECT_EQ(files.size() > 1, saidWhy(locked)) << ::testing::PrintToString(textOut_.texts);
            EXPECT_EQ("mine\n", ReadFile(loose));
            EXPECT_FALSE(IsReadOnly(loose));
            EXPECT_EQ("mine too\n", ReadFile(locked));
            EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, Status(loose));
        }
        EXPECT_EQ(undo ? SCC_STATUS_CONTROLLED : 0x1003, Status(a));
    }
}

// The runner's read-only flag is forced for the one update and given back whatever it was.
struct FlagCase {
    bool undo;
    bool before;
};

// The call made and the flag it finds, e.g. "UncheckoutWhileWritable".
std::string NameOf(const FlagCase& c) {
    return std::string(c.undo ? "Uncheckout" : "Checkout") + (c.before ? "WhileWritable" : "WhileReadOnly");
}

void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << NameOf(c);
}

class CheckoutFlagTest : public OperationsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(CheckoutFlagTest, UpdateNamesTheRelativePathsWithTheForcedFlag) {
    MakeProject({{"a.txt", "one\n"}, {"sub dir/b c.txt", "two\n"}});
    UseFakeClient();
    Context().writableCheckout = GetParam().before;
    const std::vector<std::string> paths = {Path("a.txt"), Path("sub dir/b c.txt")};
    // Unmodified files are left to the client's update as they are; the fake client writes nothing.
    EXPECT_EQ(SCC_OK, GetParam().undo ? Uncheckout(paths) : Checkout(paths));
    EXPECT_EQ(GetParam().before, Context().writableCheckout);

    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(workDir_, runs[0].folder);
    const std::vector<std::string> expected = {"update", "-d", "a.txt", "sub dir/b c.txt"};
    EXPECT_EQ(expected, CommandOf(runs[0]));
    const bool readOnlyOption =
        std::find(runs[0].args.begin(), runs[0].args.end(), "-r") != runs[0].args.end();
    EXPECT_EQ(GetParam().undo, readOnlyOption);
    // Nothing was moved aside or rewritten; only the attribute says what the call did.
    EXPECT_EQ("one\n", ReadFile(paths[0]));
    EXPECT_EQ("two\n", ReadFile(paths[1]));
    EXPECT_EQ(GetParam().undo, IsReadOnly(paths[0]));
    EXPECT_EQ(GetParam().undo, IsReadOnly(paths[1]));
    EXPECT_FALSE(Exists(paths[0] + ".corvane-get"));
}

INSTANTIATE_TEST_SUITE_P(Flags, CheckoutFlagTest,
                         ::testing::Values(FlagCase{false, false}, FlagCase{false, true},
                                           FlagCase{true, true}, FlagCase{true, false}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) { return NameOf(info.param); });

TEST_F(CheckoutLocalTest, AnEmptyListRunsNothing) {
    // An update without names would cover the whole working folder, which nobody asked for.
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    EXPECT_EQ(SCC_OK, Checkout({}));
    EXPECT_EQ(SCC_OK, Uncheckout({}));
    EXPECT_TRUE(Runs().empty());
}

INSTANTIATE_TEST_SUITE_P(Roots, CheckoutTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
