// Profile files: reads and writes with the Windows semantics on real files.
#include "platform/profile.h"

#include "fixtures/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class ProfileTest : public ::testing::Test {
  protected:
    std::string Get(const char* section, const char* key, const char* defaultValue = "D",
                    std::size_t size = 1024) {
        std::vector<char> buffer(size + 1, 'X');
        const std::size_t n =
            platform::GetProfileString(section, key, defaultValue, buffer.data(), size, file_);
        return std::string(buffer.data(), n);
    }
    void Put(const std::string& text) { ASSERT_TRUE(WriteWholeFile(file_, text)); }
    std::string Text() const { return ReadWholeFile(file_); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.path().c_str());
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') names.push_back(entry->d_name);
        closedir(dir);
        return names;
    }

    TempFolder folder_;
    std::string file_ = folder_.Sub("config.ini");
};

struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected; // "D" is the default
};
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileRead : public ProfileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueAsWindowsDoes) {
    Put(GetParam().text);
    EXPECT_EQ(Get(GetParam().section, GetParam().key), GetParam().expected);
}

const ReadCase kReadCases[] = {
    {"Plain", "[CVS]\nCVSROOT=/repo\n", "CVS", "CVSROOT", "/repo"},
    {"SectionAndKeyIgnoreCase", "[Cvs]\ncvsRoot=x\n", "CVS", "CVSROOT", "x"},
    {"LookupIgnoresCase", "[CVS]\nCVSROOT=x\n", "cvs", "Cvsroot", "x"},
    {"WhiteSpaceTrimmed", "  [ CVS ]  \n \t key  =  two words \t\n", "CVS", "key", "two words"},
    {"DoubleQuotesStripped", "[S]\nk=\"  quoted  \"\n", "S", "k", "  quoted  "},
    {"SingleQuotesStripped", "[S]\nk='x'\n", "S", "k", "x"},
    {"UnmatchedQuoteKept", "[S]\nk=\"abc\n", "S", "k", "\"abc"},
    {"EmptyQuotes", "[S]\nk=\"\"\n", "S", "k", ""},
    {"EmptyValueIsNotTheDefault", "[S]\nk=\n", "S", "k", ""},
    {"CommentIsNoEntry", "[S]\n;k=commented\n  ; k=indented\nj=1\n", "S", "k", "D"},
    {"LineWithoutEqualsHasNoValue", "[S]\nk\n", "S", "k", "D"},
    {"KeyOfAnotherSection", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "D"},
    {"MissingSection", "[A]\nk=1\n", "B", "k", "D"},
    {"LinesBeforeAnySection", "k=0\n[S]\nk=1\n", "S", "k", "1"},
    {"FirstOfTwoKeys", "[S]\nk=1\nk=2\n", "S", "k", "1"},
    {"EqualsInValue", "[S]\nk=a=b\n", "S", "k", "a=b"},
    {"CrLfLines", "[S]\r\nk=v\r\nj=w\r\n", "S", "k", "v"},
    {"NoFinalLineEnd", "[S]\nk=v", "S", "k", "v"},
    {"ByteOrderMark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
    {"BracketInsideSectionName", "[a]b]\nk=v\n", "a]b", "k", "v"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, MissingFileGivesTheDefaultWithoutItsTrailingBlanks) {
    EXPECT_EQ(Get("CVS", "CVSCMD", ""), "");
    EXPECT_EQ(Get("CVS", "CVSCMD", "cvs  "), "cvs");
    EXPECT_EQ(Get("CVS", "CVSCMD", nullptr), "");
    EXPECT_EQ(platform::GetProfileInt("Cvs", "Compressionlevel", 5, file_), 5);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Entries().empty()) << "a read never creates the file";
}

TEST_F(ProfileTest, ValueAndDefaultAreCutToTheBufferAndZeroTerminated) {
    Put("[S]\nk=abcdef\n");
    struct {
        std::size_t size;
        const char* expected;
    } const cases[] = {{1024, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
    for (const auto& c : cases) {
        for (const char* key : {"k", "missing"}) {
            char buffer[16];
            std::fill(std::begin(buffer), std::end(buffer), 'X');
            const std::size_t size = c.size < sizeof buffer - 1 ? c.size : sizeof buffer - 1;
            const std::size_t n = platform::GetProfileString("S", key, "abcdef", buffer, size, file_);
            EXPECT_EQ(std::string(buffer, n), c.expected) << "size " << c.size << " key " << key;
            EXPECT_EQ(buffer[n], '\0');
            EXPECT_EQ(buffer[size], 'X') << "nothing written past the buffer";
        }
    }
    char untouched = 'X';
    EXPECT_EQ(platform::GetProfileString("S", "k", "", &untouched, 0, file_), 0u);
    EXPECT_EQ(untouched, 'X');
}

TEST_F(ProfileTest, IntegerIsTheLeadingDigitsWithAnOptionalSign) {
    Put("[S]\na=12abc\nb=-3\nc=+7\nd=\ne=abc\nf= 42 \ng=\"9\"\nh=0x10\ni=2147483647\n");
    struct {
        const char* key;
        int expected;
    } const cases[] = {{"a", 12}, {"b", -3}, {"c", 7}, {"d", 0},          {"e", 0},
                       {"f", 42}, {"g", 9},  {"h", 0}, {"i", 2147483647}, {"missing", 55}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::GetProfileInt("s", c.key, 55, file_), c.expected) << c.key;
}

// The raw bytes of a section listing with a buffer of `size` bytes; `result` receives the return value.
std::string Listing(const std::string& file, const char* section, std::size_t size, std::size_t& result) {
    std::vector<char> buffer(size + 4, 'X');
    result = platform::GetProfileSection(section, buffer.data(), size, file);
    EXPECT_EQ(buffer[size], 'X') << "nothing written past the buffer";
    return std::string(buffer.data(), size);
}

TEST_F(ProfileTest, SectionListsItsEntriesEachZeroTerminated) {
    Put("[S]\n; comment\n a = 1 \n\nb=\"2\"\nnovalue\n[T]\nc=3\n");
    std::size_t n = 0;
    const std::string bytes = Listing(file_, "s", 64, n);
    const std::string expected("a=1\0b=\"2\"\0novalue\0\0", 19);
    EXPECT_EQ(n, expected.size() - 1);
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);

    EXPECT_EQ(Listing(file_, "missing", 8, n).substr(0, 2), std::string("\0\0", 2));
    EXPECT_EQ(n, 0u);
}

TEST_F(ProfileTest, LongSectionIsCutAndStillEndsInTwoZeroBytes) {
    Put("[S]\na=1\nbb=22\n");
    // Whole: "a=1\0bb=22\0\0", 11 bytes.
    struct {
        std::size_t size;
        std::size_t result;
        std::string bytes;
    } const cases[] = {
        {11, 10, std::string("a=1\0bb=22\0\0", 11)},
        {10, 8, std::string("a=1\0bb=2\0\0", 10)},
        {6, 4, std::string("a=1\0\0\0", 6)},
        {5, 3, std::string("a=1\0\0", 5)},
        {3, 1, std::string("a\0\0", 3)},
        {2, 0, std::string("\0\0", 2)},
        {1, 0, std::string("\0", 1)},
    };
    for (const auto& c : cases) {
        std::size_t n = 0;
        EXPECT_EQ(Listing(file_, "S", c.size, n), c.bytes) << "size " << c.size;
        EXPECT_EQ(n, c.result) << "size " << c.size;
    }
}

TEST_F(ProfileTest, NullKeyOrSectionListsTheNames) {
    Put("[A]\nx=1\ny=2\nnovalue\n[B]\n");
    char buffer[64];
    std::size_t n = platform::GetProfileString("a", nullptr, "", buffer, sizeof buffer, file_);
    EXPECT_EQ(std::string(buffer, n + 1), std::string("x\0y\0", 5));
    n = platform::GetProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file_);
    EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0", 5));
}

TEST_F(ProfileTest, WriteCreatesTheFileSectionAndKey) {
    ASSERT_TRUE(platform::WriteProfileString("CVS", "CVSROOT", "/repo", file_));
    EXPECT_EQ(Text(), "[CVS]\nCVSROOT=/repo\n");
    ASSERT_TRUE(platform::WriteProfileString("Cvs", "Protocol", "ext", file_));
    EXPECT_EQ(Text(), "[CVS]\nCVSROOT=/repo\nProtocol=ext\n") << "the section is found whatever its case";
    ASSERT_TRUE(platform::WriteProfileString("Filetypes", "cpp", "TEXT", file_));
    EXPECT_EQ(Text(), "[CVS]\nCVSROOT=/repo\nProtocol=ext\n\n[Filetypes]\ncpp=TEXT\n");
    EXPECT_EQ(Get("cvs", "cvsroot"), "/repo");
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"}) << "no temporary file is left behind";
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileWrite : public ProfileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItMust) {
    Put(GetParam().before);
    EXPECT_TRUE(platform::WriteProfileString(GetParam().section, GetParam().key, GetParam().value, file_));
    EXPECT_EQ(Text(), GetParam().after);
}

const WriteCase kWriteCases[] = {
    {"ReplaceInPlace",
     "; top\n[CVS]\n; about the root\n  CVSROOT = old  \nOther=keep\n[Filetypes]\ncpp=TEXT\n", "cvs",
     "cvsroot", "new",
     "; top\n[CVS]\n; about the root\n  CVSROOT = new  \nOther=keep\n[Filetypes]\ncpp=TEXT\n"},
    {"ReplaceQuotedValue", "[S]\nk=\"old\"\n", "S", "k", "new", "[S]\nk=new\n"},
    {"ReplaceEmptyValue", "[S]\nk=\nj=1\n", "S", "K", "v", "[S]\nk=v\nj=1\n"},
    {"ValueForLineWithoutEquals", "[S]\nk\n", "S", "k", "v", "[S]\nk=v\n"},
    {"NewKeyAtEndOfItsSection", "[A]\nx=1\n; note\n\n[B]\ny=2\n", "a", "z", "3",
     "[A]\nx=1\n; note\nz=3\n\n[B]\ny=2\n"},
    {"NewKeyInEmptySection", "[A]\n[B]\ny=2\n", "A", "z", "3", "[A]\nz=3\n[B]\ny=2\n"},
    {"NewKeyAfterLastLineWithoutLineEnd", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n"},
    {"NewSectionAtTheEnd", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
    {"NewSectionAfterBlankLine", "[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
    {"NullValueRemovesTheKey", "[A]\nx=1\n;c\nX = 2\ny=3\n[B]\nx=4\n", "A", "x", nullptr,
     "[A]\n;c\ny=3\n[B]\nx=4\n"},
    {"NullValueForMissingKey", "[A]\nx=1\n", "A", "q", nullptr, "[A]\nx=1\n"},
    {"NullKeyRemovesTheSection", "[A]\nx=1\n[B]\ny=2\n\n[C]\nz=3\n", "b", nullptr, nullptr,
     "[A]\nx=1\n[C]\nz=3\n"},
    {"CrLfKeptForNewKey", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
    {"CrLfKeptForNewSection", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
    {"CrLfKeptOnReplace", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", "9", "[A]\r\nx=9\r\ny=2\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Many keys written in one pass give the text that writing them one at a time gives: the cases of
// ProfileWrite that write a value.
class ProfileWriteMany : public ProfileWrite {};

TEST_P(ProfileWriteMany, AsOneAtATime) {
    const WriteCase& c = GetParam();
    Put(c.before);
    EXPECT_TRUE(platform::WriteProfileStrings(c.section, {{c.key, c.value}}, file_));
    EXPECT_EQ(Text(), c.after);

    // Several keys, one of them twice and in two spellings, against the one-at-a-time writes.
    const platform::ProfileEntries entries = {{c.key, "first"}, {"fresh", "1"}, {"Other", "2"},
                                              {"x", "3"},       {"FRESH", "4"}, {"k", ""}};
    const std::string oracle = folder_.Sub("oracle.ini");
    ASSERT_TRUE(WriteWholeFile(oracle, c.before));
    for (const auto& [key, value] : entries)
        ASSERT_TRUE(platform::WriteProfileString(c.section, key.c_str(), value.c_str(), oracle));
    Put(c.before);
    EXPECT_TRUE(platform::WriteProfileStrings(c.section, entries, file_));
    EXPECT_EQ(Text(), ReadWholeFile(oracle));
}

std::vector<WriteCase> ValueWrites() {
    std::vector<WriteCase> cases;
    for (const WriteCase& c : kWriteCases)
        if (c.key != nullptr && c.value != nullptr) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteMany, ::testing::ValuesIn(ValueWrites()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, OnePassWriteMakesAnEmptySectionAndRefusesAWholeListWithOneBadName) {
    Put("[A]\nx=1\n");
    EXPECT_TRUE(platform::WriteProfileStrings("B", {}, file_));
    EXPECT_EQ(Text(), "[A]\nx=1\n\n[B]\n");
    EXPECT_TRUE(platform::WriteProfileStrings("b", {}, file_));
    EXPECT_EQ(Text(), "[A]\nx=1\n\n[B]\n");
    for (const char* bad : {"", "a=b", ";c", "[d", "e\nf"}) {
        EXPECT_FALSE(platform::WriteProfileStrings("A", {{"y", "2"}, {bad, "v"}}, file_)) << bad;
        EXPECT_FALSE(platform::WriteProfileStrings("A", {{"y", "2\nz=3"}}, file_));
    }
    EXPECT_EQ(Text(), "[A]\nx=1\n\n[B]\n");
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    EXPECT_FALSE(platform::WriteProfileStrings("A", {{"x", "2"}}, file_));
    EXPECT_EQ(Text(), "[A]\nx=1\n\n[B]\n");
}

TEST_F(ProfileTest, RemovingFromAMissingFileCreatesNothing) {
    EXPECT_TRUE(platform::WriteProfileString("Filetypes", "cpp", nullptr, file_));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ProfileTest, RemovedKeyReadsAsDefault) {
    Put("[Filetypes]\ncpp=TEXT\nbmp=BINARY\n");
    ASSERT_TRUE(platform::WriteProfileString("filetypes", "CPP", nullptr, file_));
    EXPECT_EQ(Get("Filetypes", "cpp"), "D");
    EXPECT_EQ(Get("Filetypes", "bmp"), "BINARY");
}

TEST_F(ProfileTest, InputThatWouldBreakTheFileIsRefused) {
    const std::string before = "[S]\nk=v\n";
    Put(before);
    EXPECT_FALSE(platform::WriteProfileString("S", "k", "one\ntwo=2", file_));
    EXPECT_FALSE(platform::WriteProfileString("S", "k", "one\rtwo", file_));
    EXPECT_FALSE(platform::WriteProfileString("S", "a=b", "v", file_));
    EXPECT_FALSE(platform::WriteProfileString("S", "", "v", file_));
    EXPECT_FALSE(platform::WriteProfileString("S", ";k", "v", file_));
    EXPECT_FALSE(platform::WriteProfileString("S\n[T]", "k", "v", file_));
    EXPECT_FALSE(platform::WriteProfileString(nullptr, "k", "v", file_));
    EXPECT_EQ(Text(), before);
}

TEST_F(ProfileTest, ReadOnlyFileIsNotWritten) {
    Put("[S]\nk=v\n");
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    EXPECT_FALSE(platform::WriteProfileString("S", "k", "changed", file_));
    EXPECT_EQ(Text(), "[S]\nk=v\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});
}

TEST_F(ProfileTest, RewriteKeepsTheModeAndWritesThroughALink) {
    Put("[S]\nk=v\n");
    ASSERT_EQ(chmod(file_.c_str(), 0640), 0);
    const std::string link = folder_.Sub("link.ini");
    ASSERT_EQ(symlink(file_.c_str(), link.c_str()), 0);
    ASSERT_TRUE(platform::WriteProfileString("S", "k", "w", link));
    EXPECT_EQ(Text(), "[S]\nk=w\n");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileTest, WriteFailsWhereNoFileCanBe) {
    EXPECT_FALSE(platform::WriteProfileString("S", "k", "v", folder_.Sub("no/such/config.ini")));
    // Something that cannot be read as a file is not replaced by one.
    ASSERT_EQ(mkdir(file_.c_str(), 0755), 0);
    EXPECT_FALSE(platform::WriteProfileString("S", "k", "v", file_));
    struct stat st;
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Get("S", "k"), "D");
    EXPECT_EQ(Entries(), std::vector<std::string>{"config.ini"});
}

// A zero byte ends the text of its line, for every reader alike: nothing after it on the line is a
// name or a value, and the lines after it are read as usual.
struct ZeroCase {
    const char* name;
    std::string text;
    std::string listing;                                     // GetProfileSection("Filetypes") whole
    std::vector<std::pair<const char*, const char*>> values; // GetProfileString, "D" the default
};
void PrintTo(const ZeroCase& c, std::ostream* out) {
    *out << c.name;
}

class ProfileZeroByte : public ProfileTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ProfileZeroByte, EndsTheLinesText) {
    const ZeroCase& c = GetParam();
    Put(c.text);
    std::size_t n = 0;
    const std::string bytes = Listing(file_, "Filetypes", 256, n);
    EXPECT_EQ(bytes.substr(0, c.listing.size() + 1), c.listing + '\0');
    EXPECT_EQ(n, c.listing.size());
    for (const auto& value : c.values)
        EXPECT_EQ(Get("Filetypes", value.first), value.second) << value.first;
}

const std::string kZero(1, '\0');

const ZeroCase kZeroCases[] = {
    {"KeyCutBeforeAnEquals",
     "[Filetypes]\nzzz" + kZero + "h=BINARY\ncpp=TEXT\n",
     std::string("zzz\0cpp=TEXT\0", 13),
     {{"h", "D"}, {"zzz", "D"}, {"cpp", "TEXT"}}},
    {"TwoZerosAfterAValue",
     "[Filetypes]\nico=BINARY" + kZero + kZero + "\nbmp=BINARY\n",
     std::string("ico=BINARY\0bmp=BINARY\0", 22),
     {{"ico", "BINARY"}, {"bmp", "BINARY"}}},
    {"ValueCut", "[Filetypes]\nk=abc" + kZero + "def\n", std::string("k=abc\0", 6), {{"k", "abc"}}},
    {"ValueCutBeforeItsClosingQuote",
     "[Filetypes]\nq=\"ab" + kZero + "\"\n",
     std::string("q=\"ab\0", 6),
     {{"q", "\"ab"}}},
    {"SectionHeaderCut", "[Filetypes" + kZero + "]\nk=v\n", std::string(), {{"k", "D"}}},
    {"ZeroAtTheLineStart",
     "[Filetypes]\n" + kZero + "k=v\nj=w\n",
     std::string("j=w\0", 4),
     {{"k", "D"}, {"j", "w"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileZeroByte, ::testing::ValuesIn(kZeroCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, WriteOverAValueCutByAZeroByteReadsBackTheNewValue) {
    Put("[S]\nk=old" + kZero + "tail\nj=1\n");
    ASSERT_TRUE(platform::WriteProfileString("S", "k", "new", file_));
    EXPECT_EQ(Get("S", "k"), "new");
    EXPECT_EQ(Get("S", "j"), "1");
    EXPECT_EQ(Text(), "[S]\nk=new" + kZero + "tail\nj=1\n") << "every other byte stays";
}

// The fastest of a few reads of `text`, in seconds.
double FastestRead(const std::string& file, const std::string& text) {
    EXPECT_TRUE(WriteWholeFile(file, text));
    double fastest = 1e9;
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        char buffer[64];
        platform::GetProfileString("CVS", "CVSCMD", "", buffer, sizeof buffer, file);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < fastest) fastest = took.count();
    }
    return fastest;
}

// Malformed files whose lines each sent the old reader searching through the text before them (or
// after them). Reading 4 times the text takes about 4 times as long when reading is linear and about
// 16 times when it is quadratic; the test allows 8, so that the speed of the machine does not matter.
// Both texts are large enough that neither read fits in a cache, so that both pay the same per byte.
TEST_F(ProfileTest, ReadingTakesTimeLinearInTheFilesSize) {
    struct {
        const char* name;
        std::string line;
        std::string last;
    } const cases[] = {
        {"open brackets", "[\n", ""},
        {"no equals sign until the end", "x\n", "=\n"},
    };
    constexpr std::size_t kSmall = 1024 * 1024;
    for (const auto& c : cases) {
        std::string small, large;
        for (std::size_t size = 0; size < kSmall; size += c.line.size())
            small += c.line;
        for (int i = 0; i < 4; ++i)
            large += small;
        const double smallTime = FastestRead(file_, small + c.last);
        const double largeTime = FastestRead(file_, large + c.last);
        EXPECT_LT(largeTime, 8 * smallTime + 0.02)
            << c.name << ": " << smallTime << " s then " << largeTime << " s";
    }
}

} // namespace
