// The diff against a real repository: the private copy of each file is fetched alone on its first
// diff and reused, fetched again once the working copy records another revision, and the local file
// is compared with it by time, size or contents.
#include "operations/diff.h"
#include "operations_fixture.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>

namespace corvanetest {
namespace {

class DiffFixture : public OperationsTest {
  protected:
    std::string CacheFolder() const { return workDir_ + "/CVS/corvane.tmp"; }
    std::string CopyOf(const std::string& relative) const { return CacheFolder() + "/work/" + relative; }

    // The time the copy's CVS/Entries records for `name` (a file of the copy's top folder), in UTC.
    std::time_t CopyEntryTime(const std::string& name) const {
        const std::string entries = ReadFile(CacheFolder() + "/work/CVS/Entries");
        const std::string start = "/" + name + "/";
        const std::size_t line = entries.find(start);
        if (line == std::string::npos) return 0;
        const std::size_t time = entries.find('/', line + start.size()) + 1;
        const std::string text = entries.substr(time, entries.find('/', time) - time);
        struct tm parts = {};
        if (strptime(text.c_str(), "%a %b %d %H:%M:%S %Y", &parts) == nullptr) return 0;
        return timegm(&parts);
    }

    void ExpectTheCopyAtTheStickyPoint(const std::function<std::pair<std::string, std::string>()>& stick);
};

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class DiffTest : public OnEveryRoot<DiffFixture> {};
class DiffLocalTest : public DiffFixture {};

TEST_F(DiffLocalTest, TheFirstDiffFetchesTheCopyAndLaterOnesReuseIt) {
    MakeProject({{"a.txt", "one\n"}, {"sub/Main.CPP", "two\n"}, {"sub/other.txt", "three\n"}});
    EXPECT_FALSE(Exists(CacheFolder()));
    EXPECT_EQ(SCC_OK, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_TRUE(Exists(CopyOf("CVS/Entries")));
    EXPECT_EQ("one\n", ReadFile(CopyOf("a.txt")));
    EXPECT_EQ(workDir_ + "/", Context().workingDirectory);
    // Only the file asked about is fetched, not the module.
    EXPECT_FALSE(Exists(CopyOf("sub")));
    EXPECT_EQ(SCC_OK, Diff(Path("sub/Main.CPP"), SCC_DIFF_QD_CHECKSUM))
        << "key sub/main.cpp, copy sub/Main.CPP";
    EXPECT_EQ("two\n", ReadFile(CopyOf("sub/Main.CPP")));
    EXPECT_FALSE(Exists(CopyOf("sub/other.txt")));

    // Later diffs run no client: a broken client path changes nothing, and each leaves no output.
    Context().cvsExecutable = scratch_.Sub("no-such-client");
    EXPECT_EQ(SCC_OK, Diff(Path("sub/Main.CPP"), SCC_DIFF_QD_CHECKSUM));
    EXPECT_EQ(SCC_OK, Diff(Path("sub/Main.CPP"), SCC_DIFF_QD_CONTENTS));
    Edit("sub/Main.CPP", "TWO\n");
    EXPECT_EQ(SCC_OK, Diff(Path("sub/Main.CPP"), SCC_DIFF_QD_CHECKSUM)) << "same size";
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("sub/Main.CPP"), SCC_DIFF_QD_CONTENTS));
    Edit("a.txt", "one\nand more\n");
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), SCC_DIFF_QD_CHECKSUM));
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ("", Context().output.Text());

    // Changes committed after the fetch are not seen: the copy is not refreshed.
    Context().cvsExecutable = Wrapper();
    CommitAsOther("a.txt", "one\nand more\n");
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
}

TEST_P(DiffTest, TimeModeComparesWithTheCopysEntriesAndDecidesFirst) {
    MakeProject({{"a.txt", "one\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CHECKSUM)) << "the first quick diff fetches the copy";
    ASSERT_TRUE(Exists(CopyOf("a.txt")));
    const std::time_t recorded = CopyEntryTime("a.txt");
    ASSERT_NE(0, recorded);

    SetLastWrite(a, recorded + 7);
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(a, SCC_DIFF_QD_TIME));
    SetLastWrite(a, recorded);
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_TIME));

    // Other contents, same size, same time: with all three bits the time decides.
    chmod(a.c_str(), 0644);
    WriteFile(a, "ONE\n");
    SetLastWrite(a, recorded);
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QUICK_DIFF));
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CHECKSUM | SCC_DIFF_QD_CONTENTS)) << "then the size";
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(a, SCC_DIFF_QD_CONTENTS));
    // The contents comparison leaves letter case out when asked to; the time and size modes take no
    // notice of the ignore flags.
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORECASE));
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(a, SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORESPACE));
    SetLastWrite(a, recorded + 7);
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(a, SCC_DIFF_QD_TIME | SCC_DIFF_IGNORECASE));
}

TEST_P(DiffTest, TheAnswersForFilesTheCopyOrTheProjectLacks) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
    // Not in the project's entries: no client run at all.
    WriteFile(Path("loose.txt"), "x\n");
    EXPECT_EQ(SCC_E_FILENOTEXIST, Diff(Path("loose.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_FALSE(Exists(CacheFolder()));

    // Added but not committed: in the project's entries, not in the copy's.
    WriteFile(Path("new.txt"), "new\n");
    ASSERT_EQ(0, Cvs(workDir_, "add new.txt"));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Diff(Path("new.txt"), SCC_DIFF_QD_CONTENTS));

    // The local file is missing.
    chmod(Path("a.txt").c_str(), 0644);
    ASSERT_EQ(0, unlink(Path("a.txt").c_str()));
    for (const LONG mode : {SCC_DIFF_QD_TIME, SCC_DIFF_QD_CHECKSUM, SCC_DIFF_QD_CONTENTS})
        EXPECT_EQ(SCC_E_FILENOTEXIST, Diff(Path("a.txt"), mode)) << mode;

    // The copy's file is missing while its entries still list it.
    ASSERT_EQ(SCC_OK, Diff(Path("b.txt"), SCC_DIFF_QD_CONTENTS));
    chmod(CopyOf("b.txt").c_str(), 0644);
    ASSERT_EQ(0, unlink(CopyOf("b.txt").c_str()));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Diff(Path("b.txt"), SCC_DIFF_QD_CHECKSUM));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Diff(Path("b.txt"), SCC_DIFF_QD_CONTENTS));
}

TEST_F(DiffLocalTest, AFailedFetchAnswersAccessFailureAndIsTriedAgain) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_EXIT", "1");
    Context().workingDirectory = scratch_.path(); // whatever it was, the diff leaves the project folder
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ(workDir_ + "/", Context().workingDirectory);
    std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    // The one file printed by the client, run in the project folder.
    EXPECT_EQ(workDir_, runs[0].folder);
    EXPECT_EQ((std::vector<std::string>{"update", "-p", "a.txt"}), CommandOf(runs[0]));
    EXPECT_FALSE(Exists(CopyOf("a.txt")));

    // The next diff finds no readable copy and fetches again; the real client succeeds.
    fake_.Unset("FAKE_CVS_EXIT");
    Context().cvsExecutable = Wrapper();
    EXPECT_EQ(SCC_OK, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
}

TEST_P(DiffTest, AnotherRevisionInTheWorkingCopyFetchesTheCopyAgain) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
    const std::string a = Path("a.txt"), b = Path("b.txt");
    ASSERT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CONTENTS));
    ASSERT_EQ(SCC_OK, Diff(b, SCC_DIFF_QD_CONTENTS));

    // A check-in: the copy of the old revision would differ from the file just checked in.
    ASSERT_EQ(SCC_OK, Checkout({a}));
    Edit("a.txt", "one, checked in\n");
    ASSERT_EQ(SCC_OK, Checkin({a}, "c"));
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ("one, checked in\n", ReadFile(CopyOf("a.txt")));
    EXPECT_NE(std::string::npos, ReadFile(CacheFolder() + "/work/CVS/Entries").find("/a.txt/1.2/"));

    // A Get of another user's revision.
    CommitAsOther("b.txt", "theirs\n");
    EXPECT_EQ(SCC_OK, Diff(b, SCC_DIFF_QD_CONTENTS)) << "the copy is not refreshed while the record stays";
    LPCSTR names[] = {b.c_str()};
    ASSERT_EQ(SCC_OK, SccGet(context_, Owner(), 1, names, 0, nullptr));
    EXPECT_EQ(SCC_OK, Diff(b, SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ("theirs\n", ReadFile(CopyOf("b.txt")));
    EXPECT_EQ(SCC_OK, Diff(a, SCC_DIFF_QD_CONTENTS)) << "a's copy and record stay";
}

TEST_P(DiffTest, TheCopyOfABinaryFileKeepsEveryByteAndARemovedFileIsNotControlled) {
    const std::string bytes("GIF89a\0\x01\x02\xff\xfe\r\n\x1a\0end", 18);
    MakeProject({{"a.txt", "one\n"}, {"logo.gif", bytes}});
    // Stored as binary, as the provider's add stores such a file: the client then hands the printed
    // file over byte for byte on every kind of root (a file stored as text crosses the client/server
    // protocol as text lines).
    ASSERT_EQ(0, Cvs(OtherCheckout(module_, "binary"), "admin -kb logo.gif"));
    EXPECT_EQ(SCC_OK, Diff(Path("logo.gif"), SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ(bytes, ReadFile(CopyOf("logo.gif")));

    // Another user removed a.txt: the repository's current revision is none.
    const std::string other = OtherCheckout(module_, "remover");
    ASSERT_EQ(0, Cvs(other, "remove -f a.txt"));
    ASSERT_EQ(0, Cvs(other, "commit -m gone a.txt"));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    EXPECT_FALSE(Exists(CopyOf("a.txt")));
}

TEST_F(DiffLocalTest, AMissingClientAnswersAccessFailure) {
    MakeProject({{"a.txt", "one\n"}});
    Context().cvsExecutable = scratch_.Sub("no-such-client");
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    Context().cvsExecutable = "";
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), 0));
}

// A working copy updated to a sticky tag or a sticky date: the copy is fetched at the same point, not
// at the head that another user moved on since. `stick` gives the update's option for the point the
// project was made at and the Entries field the client writes for it.
void DiffFixture::ExpectTheCopyAtTheStickyPoint(
    const std::function<std::pair<std::string, std::string>()>& stick) {
    MakeProject({{"a.txt", "then\n"}});
    const auto [option, field] = stick();
    CommitAsOther("a.txt", "head\n");
    ASSERT_EQ(0, Cvs(workDir_, "update " + option));
    // A Windows client ends the lines of CVS/Entries with CR LF.
    std::string entries;
    for (const char c : ReadFile(Path("CVS/Entries"))) {
        if (c == '\n') entries += '\r';
        entries += c;
    }
    chmod(Path("CVS/Entries").c_str(), 0644);
    WriteFile(Path("CVS/Entries"), entries);
    ASSERT_NE(std::string::npos, entries.find("/" + field + "\r\n")) << entries;

    EXPECT_EQ(SCC_OK, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS)) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ("then\n", ReadFile(CopyOf("a.txt")));
}

TEST_P(DiffTest, AStickyTagFetchesTheCopyAtThatTag) {
    ExpectTheCopyAtTheStickyPoint([this] {
        EXPECT_EQ(0, Cvs(workDir_, "tag rel1"));
        return std::make_pair(std::string("-r rel1"), std::string("Trel1"));
    });
}

TEST_P(DiffTest, AStickyDateFetchesTheCopyAtThatDate) {
    ExpectTheCopyAtTheStickyPoint([] {
        const std::time_t now = std::time(nullptr);
        char date[32], field[32];
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
        std::strftime(field, sizeof field, "D%Y.%m.%d.%H.%M.%S", &utc);
        // The other user's commit lands in a later second than the date.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        return std::make_pair("-D " + ShellQuote(std::string(date) + " UTC"), std::string(field));
    });
}

TEST_P(DiffTest, OpenAndCloseDropTheCopy) {
    MakeProject({{"a.txt", "one\n"}});
    if (Close() == SCC_E_OPNOTSUPPORTED) GTEST_SKIP() << "project binding is not built yet";
    ASSERT_EQ(SCC_OK, Open(module_, workDir_, 0));
    ASSERT_EQ(SCC_OK, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    ASSERT_TRUE(Exists(CacheFolder()));
    EXPECT_EQ(SCC_OK, Close());
    EXPECT_FALSE(Exists(CacheFolder()));

    ASSERT_EQ(SCC_OK, Open(module_, workDir_, 0));
    ASSERT_EQ(SCC_OK, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS));
    ASSERT_TRUE(Exists(CacheFolder()));
    CommitAsOther("a.txt", "two\n");
    ASSERT_EQ(SCC_OK, Open(module_, workDir_, 0));
    EXPECT_FALSE(Exists(CacheFolder()));
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS))
        << "a fresh copy sees the new revision";
}

// The contents comparison on its own, on real files around the 1 MiB block boundaries.
struct ContentsCase {
    const char* name;
    std::size_t size;
    long differAt; // -1: equal contents
    SCCRTN sizes;
    SCCRTN contents;
};

void PrintTo(const ContentsCase& c, std::ostream* out) {
    *out << c.name << " (size " << c.size << ", ";
    if (c.differAt < 0) {
        *out << "equal)";
    } else {
        *out << "differing at " << c.differAt << ")";
    }
}

class CompareContentsTest : public ::testing::TestWithParam<ContentsCase> {
  protected:
    TempFolder folder_;
};

constexpr std::size_t kMiB = 1024 * 1024;

TEST_P(CompareContentsTest, BlocksAndTail) {
    const ContentsCase& c = GetParam();
    std::string text(c.size, '\0');
    for (std::size_t i = 0; i < c.size; ++i)
        text[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
    ASSERT_TRUE(WriteWholeFile(folder_.Sub("local"), text));
    if (c.differAt >= 0) text[static_cast<std::size_t>(c.differAt)] ^= 0x5A;
    ASSERT_TRUE(WriteWholeFile(folder_.Sub("copy"), text));
    const int before = CountOpenDescriptors();
    EXPECT_EQ(c.sizes, corvane::CompareSizes(folder_.Sub("local"), folder_.Sub("copy")));
    EXPECT_EQ(c.contents, corvane::CompareContents(folder_.Sub("local"), folder_.Sub("copy")));
    EXPECT_EQ(before, CountOpenDescriptors());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CompareContentsTest,
    ::testing::Values(ContentsCase{"Empty", 0, -1, SCC_OK, SCC_OK},
                      ContentsCase{"OneByteDiffering", 1, 0, SCC_OK, SCC_I_FILEDIFFERS},
                      ContentsCase{"JustUnderOneBlockEqual", kMiB - 1, -1, SCC_OK, SCC_OK},
                      ContentsCase{"OneBlockLastByteDiffering", kMiB, static_cast<long>(kMiB - 1), SCC_OK,
                                   SCC_I_FILEDIFFERS},
                      ContentsCase{"OneBlockAndOneByteTailDiffering", kMiB + 1, static_cast<long>(kMiB),
                                   SCC_OK, SCC_I_FILEDIFFERS},
                      ContentsCase{"TwoBlocksEqual", 2 * kMiB, -1, SCC_OK, SCC_OK},
                      ContentsCase{"SecondBlockFirstByteDiffering", 2 * kMiB, static_cast<long>(kMiB), SCC_OK,
                                   SCC_I_FILEDIFFERS},
                      ContentsCase{"ThreeBlocksLastByteDiffering", 3 * kMiB, static_cast<long>(3 * kMiB - 1),
                                   SCC_OK, SCC_I_FILEDIFFERS},
                      ContentsCase{"ThreeBlocksAndTailLastByteDiffering", 3 * kMiB + 17,
                                   static_cast<long>(3 * kMiB + 16), SCC_OK, SCC_I_FILEDIFFERS},
                      ContentsCase{"ThreeBlocksAndTailEqual", 3 * kMiB + 17, -1, SCC_OK, SCC_OK}),
    [](const ::testing::TestParamInfo<ContentsCase>& info) { return std::string(info.param.name); });

TEST(CompareContents, UnequalSizesMissingFilesAndFolders) {
    TempFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.Sub("short"), "abc"));
    ASSERT_TRUE(WriteWholeFile(folder.Sub("long"), "abcd"));
    ASSERT_EQ(0, mkdir(folder.Sub("dir").c_str(), 0755));
    EXPECT_EQ(SCC_I_FILEDIFFERS, corvane::CompareSizes(folder.Sub("short"), folder.Sub("long")));
    EXPECT_EQ(SCC_I_FILEDIFFERS, corvane::CompareContents(folder.Sub("short"), folder.Sub("long")));
    for (const std::string missing : {"none", "dir"}) {
        EXPECT_EQ(SCC_E_FILENOTEXIST, corvane::CompareContents(folder.Sub(missing), folder.Sub("short")));
        EXPECT_EQ(SCC_E_FILENOTCONTROLLED,
                  corvane::CompareContents(folder.Sub("short"), folder.Sub(missing)));
        EXPECT_EQ(SCC_E_FILENOTEXIST, corvane::CompareSizes(folder.Sub(missing), folder.Sub("short")));
        EXPECT_EQ(SCC_E_FILENOTCONTROLLED, corvane::CompareSizes(folder.Sub("short"), folder.Sub(missing)));
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, DiffTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
