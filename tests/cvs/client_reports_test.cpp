// Reading the client's words about files: "status" blocks and the letter lines of "-n update", on
// outputs printed by Debian's cvs 1.12.13, on a local root and through a server (whose working
// revision comes without the Entries time).
#include "cvs/client_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using corvane::ParseStatusReport;
using corvane::ParseUpdateLines;
using corvane::StatusReport;

const char* const kRule = "===================================================================\n";

struct StatusCase {
    const char* name;
    std::string text;
    const char* fileName;
    bool missing;
    const char* status;
    const char* working;
    const char* workingTime;
    const char* repository;
    const char* repositoryFile;
    const char* tag;
    const char* date;
    const char* options;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Block(const std::string& fileLine, const std::string& working, const std::string& repository,
                  const std::string& tag = "(none)", const std::string& date = "(none)",
                  const std::string& options = "(none)", bool commitId = true) {
    return std::string(kRule) + "File: " + fileLine + "\n\n   Working revision:\t" + working +
           "\n   Repository revision:\t" + repository + "\n" +
           (commitId ? "   Commit Identifier:\t1006B2CF2CB4C57B1D0\n" : "") + "   Sticky Tag:\t\t" + tag +
           "\n   Sticky Date:\t\t" + date + "\n   Sticky Options:\t" + options + "\n\n";
}

const StatusCase kStatusCases[] = {
    {"UpToDateLocal",
     Block("main.cpp         \tStatus: Up-to-date", "1.1.1.1\t2026-12-24 10:24:11 +0000",
           "1.1.1.1\t/tmp/s/repo/App/main.cpp,v"),
     "main.cpp", false, "Up-to-date", "1.1.1.1", "2026-12-24 10:24:11 +0000", "1.1.1.1",
     "/tmp/s/repo/App/main.cpp,v", "", "", ""},
    {"UpToDateThroughAServer",
     Block("main.cpp         \tStatus: Up-to-date", "1.1.1.1", "1.1.1.1\t/srv/cvs/App/main.cpp,v"),
     "main.cpp", false, "Up-to-date", "1.1.1.1", "", "1.1.1.1", "/srv/cvs/App/main.cpp,v", "", "", ""},
    {"BinaryLocal",
     Block("logo.ico         \tStatus: Up-to-date", "1.1.1.1\t2026-12-24 10:24:12 +0000",
           "1.1.1.1\t/tmp/s/repo/App/logo.ico,v", "(none)", "(none)", "-kb"),
     "logo.ico", false, "Up-to-date", "1.1.1.1", "2026-12-24 10:24:12 +0000", "1.1.1.1",
     "/tmp/s/repo/App/logo.ico,v", "", "", "-kb"},
    {"LocallyModified",
     Block("main.cpp         \tStatus: Locally Modified", "1.1.1.1", "1.1.1.1\t/srv/cvs/App/main.cpp,v"),
     "main.cpp", false, "Locally Modified", "1.1.1.1", "", "1.1.1.1", "/srv/cvs/App/main.cpp,v", "", "", ""},
    {"AddedNewFile",
     Block("added.cpp        \tStatus: Locally Added", "New file!", "No revision control file", "(none)",
           "(none)", "(none)", false),
     "added.cpp", false, "Locally Added", "New file!", "", "", "", "", "", ""},
    {"StickyBranch",
     Block("other.cpp        \tStatus: Up-to-date", "1.1.1.1\t2026-12-24 10:24:11 +0000",
           "1.1.1.1\t/tmp/s/repo/App/other.cpp,v", "br1 (branch: 1.1.1.1.2)"),
     "other.cpp", false, "Up-to-date", "1.1.1.1", "2026-12-24 10:24:11 +0000", "1.1.1.1",
     "/tmp/s/repo/App/other.cpp,v", "br1 (branch: 1.1.1.1.2)", "", ""},
    {"StickyTag",
     Block("other.cpp        \tStatus: Up-to-date", "1.1.1.1", "1.1.1.1\t/srv/cvs/App/other.cpp,v",
           "rel1 (revision: 1.1.1.1)"),
     "other.cpp", false, "Up-to-date", "1.1.1.1", "", "1.1.1.1", "/srv/cvs/App/other.cpp,v",
     "rel1 (revision: 1.1.1.1)", "", ""},
    {"StickyDate",
     Block("other.cpp        \tStatus: Up-to-date", "1.2\t2026-12-24 10:24:36 +0000",
           "1.2\t/tmp/s/repo/App/other.cpp,v", "(none)", "2030.01.01.00.00.00"),
     "other.cpp", false, "Up-to-date", "1.2", "2026-12-24 10:24:36 +0000", "1.2",
     "/tmp/s/repo/App/other.cpp,v", "", "2030.01.01.00.00.00", ""},
    {"NeedsPatch",
     Block("other.cpp        \tStatus: Needs Patch", "1.1.1.1", "1.2\t/srv/cvs/App/other.cpp,v"), "other.cpp",
     false, "Needs Patch", "1.1.1.1", "", "1.2", "/srv/cvs/App/other.cpp,v", "", "", ""},
    {"NeedsMerge",
     Block("main.cpp         \tStatus: Needs Merge", "1.2\t2020-01-01 00:00:00 +0000",
           "1.3\t/tmp/s/repo/App/main.cpp,v"),
     "main.cpp", false, "Needs Merge", "1.2", "2020-01-01 00:00:00 +0000", "1.3",
     "/tmp/s/repo/App/main.cpp,v", "", "", ""},
    {"NeedsCheckoutFileGone",
     Block("no file s.h\t\tStatus: Needs Checkout", "1.1.1.1", "1.1.1.1\t/srv/cvs/App/sub/s.h,v"), "s.h",
     true, "Needs Checkout", "1.1.1.1", "", "1.1.1.1", "/srv/cvs/App/sub/s.h,v", "", "", ""},
    {"LocallyRemoved",
     Block("no file s.h\t\tStatus: Locally Removed", "-1.1.1.1\t2026-12-24 10:24:29 +0000",
           "1.1.1.1\t/tmp/s/repo/App/sub/s.h,v"),
     "s.h", true, "Locally Removed", "-1.1.1.1", "2026-12-24 10:24:29 +0000", "1.1.1.1",
     "/tmp/s/repo/App/sub/s.h,v", "", "", ""},
    {"UnresolvedConflict",
     Block("main.cpp         \tStatus: Unresolved Conflict", "1.3", "1.3\t/tmp/s/repo/App/main.cpp,v"),
     "main.cpp", false, "Unresolved Conflict", "1.3", "", "1.3", "/tmp/s/repo/App/main.cpp,v", "", "", ""},
    {"HadConflictsOnMerge",
     Block("main.cpp         \tStatus: File had conflicts on merge", "1.3", "1.3\t/srv/cvs/App/main.cpp,v"),
     "main.cpp", false, "File had conflicts on merge", "1.3", "", "1.3", "/srv/cvs/App/main.cpp,v", "", "",
     ""},
    {"AFileNameWithBlanksAndARepositoryPathWithBlanks",
     Block("my notes.txt     \tStatus: Up-to-date", "1.1", "1.1\t/srv/cvs repo/App/my notes.txt,v"),
     "my notes.txt", false, "Up-to-date", "1.1", "", "1.1", "/srv/cvs repo/App/my notes.txt,v", "", "", ""},
    {"UnknownToTheClient",
     std::string(kRule) + "File: no file nosuch.cpp\t\tStatus: Unknown\n\n"
                          "   Working revision:\tNo entry for nosuch.cpp\n"
                          "   Repository revision:\tNo revision control file\n\n",
     "nosuch.cpp", true, "Unknown", "No entry for nosuch.cpp", "", "", "", "", "", ""},
};

class StatusReportTest : public ::testing::TestWithParam<StatusCase> {};

void ExpectReport(const StatusCase& c, const StatusReport& r) {
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.fileName, c.fileName);
    EXPECT_EQ(r.missingLocally, c.missing);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.workingRevision, c.working);
    EXPECT_EQ(r.workingTime, c.workingTime);
    EXPECT_EQ(r.repositoryRevision, c.repository);
    EXPECT_EQ(r.repositoryFile, c.repositoryFile);
    EXPECT_EQ(r.stickyTag, c.tag);
    EXPECT_EQ(r.stickyDate, c.date);
    EXPECT_EQ(r.stickyOptions, c.options);
}

TEST_P(StatusReportTest, ReadsEveryField) {
    const StatusCase& c = GetParam();
    ExpectReport(c, ParseStatusReport(c.text));
    // The same with CR LF line ends, with the client's messages on its error stream mixed in before,
    // and with a second file's block after it.
    std::string crlf;
    for (char ch : c.text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ExpectReport(c, ParseStatusReport(crlf));
    ExpectReport(c, ParseStatusReport("cvs status: nothing known about `x'\n" + c.text +
                                      Block("z.cpp\tStatus: Needs Patch", "1.9", "2.0\t/r/z.cpp,v", "t9")));
}

INSTANTIATE_TEST_SUITE_P(RealOutputs, StatusReportTest, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST(StatusReport, WithoutAFileBlockNothingIsFound) {
    for (const char* text : {"", "cvs status: nothing known about `a'\n",
                             "cvs [status aborted]: no repository\n", "   Working revision:\t1.1\n"})
        EXPECT_FALSE(ParseStatusReport(text).found) << text;
}

TEST(UpdateLines, ReadsTheLettersAndPassesOverEverythingElse) {
    // A real dry run on a local root: merge notes between the letters and the client's messages.
    const std::string text = "R added.cpp\n"
                             "U brandnew.cpp\n"
                             "RCS file: /tmp/s/repo/App/main.cpp,v\n"
                             "retrieving revision 1.3\n"
                             "retrieving revision 1.4\n"
                             "Merging differences between 1.3 and 1.4 into main.cpp\n"
                             "rcsmerge: warning: conflicts during merge\n"
                             "cvs update: conflicts found in main.cpp\n"
                             "C main.cpp\n"
                             "M other.cpp\r\n"
                             "? newdir\n"
                             "? CVS\n"
                             "? sub/CVS\n"
                             "P sub/patched.h\n"
                             "A sub/fresh file.h\n"
                             "? sub/new.h\n"
                             "cvs update: warning: `gone.h' was lost\n"
                             "U gone.h\n"
                             "X not a letter\n"
                             "M\n"
                             "Mx no blank\n";
    const std::vector<std::pair<char, std::string>> expected = {
        {'R', "added.cpp"},        {'U', "brandnew.cpp"}, {'C', "main.cpp"},
        {'M', "other.cpp"},        {'?', "newdir"},       {'P', "sub/patched.h"},
        {'A', "sub/fresh file.h"}, {'?', "sub/new.h"},    {'U', "gone.h"}};
    const auto lines = ParseUpdateLines(text);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].letter, expected[i].first) << i;
        EXPECT_EQ(lines[i].path, expected[i].second) << i;
    }
    EXPECT_TRUE(ParseUpdateLines("").empty());
    EXPECT_TRUE(ParseUpdateLines(std::string("\0 x\n", 4)).empty());
}

// The lines in which the client says it waits for a lock, as a local root's client, a server through
// its client, and the Windows client print them, and lines that only look like one.
struct LockWaitCase {
    const char* name;
    const char* line;
    bool isWait;
    const char* owner;
    const char* folder;
};

void PrintTo(const LockWaitCase& c, std::ostream* out) {
    *out << c.name;
}

class LockWaitTest : public ::testing::TestWithParam<LockWaitCase> {};

TEST_P(LockWaitTest, GivesTheOwnerAndTheFolder) {
    std::string owner = "unchanged", folder = "unchanged";
    EXPECT_EQ(GetParam().isWait, corvane::ReadLockWait(GetParam().line, owner, folder));
    if (!GetParam().isWait) return;
    EXPECT_EQ(GetParam().owner, owner);
    EXPECT_EQ(GetParam().folder, folder);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LockWaitTest,
    ::testing::Values(
        LockWaitCase{"local", "cvs update: [07:09:10] waiting for root's lock in /tmp/repo/work", true,
                     "root", "/tmp/repo/work"},
        LockWaitCase{"server", "cvs server: [07:09:10] waiting for corvane-cvs's lock in /srv/cvs/a b", true,
                     "corvane-cvs", "/srv/cvs/a b"},
        LockWaitCase{"windows_client",
                     "cvs.exe commit: [07:09:10] waiting for bob's lock in C:/repository/work", true, "bob",
                     "C:/repository/work"},
        LockWaitCase{"obtained", "cvs update: [07:09:40] obtained lock in /tmp/repo/work", false, "", ""},
        LockWaitCase{"no_folder", "cvs update: [07:09:10] waiting for root's lock in ", false, "", ""},
        LockWaitCase{"a_file_named_so", "U waiting for.txt", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
