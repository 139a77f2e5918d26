// The log reader on real outputs of Debian's cvs (tests/cvs/logs/, captured once from a repository made
// for them), the same outputs with CR LF line ends and in the date form of older clients.
#include "cvs/log_parse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using corvane::LogFile;
using corvane::LogRevision;
using corvane::LogText;
using corvane::ParseLog;

std::string Capture(const std::string& name) {
    std::ifstream in(std::string(CORVANE_TESTS_DIR) + "/cvs/logs/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The date line as clients before 1.12 print it: "2026/12/24 10:18:17" in UTC, no commit id, no ';'
// after the last field.
std::string WithOldDates(const std::string& text) {
    static const std::regex date("date: (\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d:\\d\\d:\\d\\d) \\+0000;");
    static const std::regex tail(";  commitid: [0-9A-Za-z]+;");
    return std::regex_replace(std::regex_replace(text, date, "date: $1/$2/$3 $4;"), tail, "");
}

// One revision as a line: number, date, author, state, lines, lock, tags, message.
std::string Row(const LogRevision& r) {
    std::string tags;
    for (const std::string& t : r.tags)
        tags += (tags.empty() ? "" : ",") + t;
    return r.revision + " | " + r.date + " | " + r.author + " | " + r.state + " | " + r.lines + " | " +
           r.lockedBy + " | " + tags + " | " + r.message;
}

std::vector<std::string> Rows(const LogFile& file) {
    std::vector<std::string> rows;
    for (const LogRevision& r : file.revisions)
        rows.push_back(Row(r));
    return rows;
}

const std::vector<std::string> kBranchesTagsSeparator = {
    "1.4.2.2 | 2026-12-24 10:18:33 +0000 | root | Exp | +1 -0 |  | BR_TIP | on the branch",
    "1.4.2.1 | 2026-12-24 10:18:21 +0000 | root | Exp | +1 -0 |  |  | on the branch",
    "1.4 | 2026-12-24 10:18:20 +0000 | root | Exp | +1 -0 |  | BR_1 (branch 1.4.2),REL_1 | ",
    "1.3 | 2026-12-24 10:18:19 +0000 | root | Exp | +1 -0 |  |  | first line of message\n"
    "----------------------------\nrevision 9.9\nafter the fake separator",
    "1.2 | 2026-12-24 10:18:18 +0000 | root | Exp | +1 -0 |  |  | second line",
    "1.1 | 2026-12-24 10:18:17 +0000 | root | Exp |  |  | vendor (branch 1.1.1) | Initial revision",
    "1.1.1.1 | 2026-12-24 10:18:17 +0000 | root | Exp | +0 -0 |  | start | initial",
};

TEST(LogParseTest, BranchesTagsEmptyMessagesAndASeparatorInAMessage) {
    // The same log as the client prints it, as a Windows client ends its lines, and in the older
    // date form: each reads the same.
    const std::string real = Capture("branches-tags-separator.txt");
    for (const std::string& text : {real, WithCrLf(real), WithOldDates(real)}) {
        const LogText log = ParseLog(text);
        ASSERT_EQ(1u, log.files.size());
        EXPECT_TRUE(log.otherLines.empty());
        const LogFile& f = log.files[0];
        EXPECT_EQ("/tmp/h11cap.VECF/repo/work/a.txt,v", f.rcsFile);
        EXPECT_EQ("a.txt", f.workingFile);
        EXPECT_EQ("1.4", f.head);
        EXPECT_EQ("kv", f.keywordMode);
        EXPECT_EQ(7, f.totalRevisions);
        EXPECT_EQ(7, f.selectedRevisions);
        EXPECT_EQ(5u, f.symbolicNames.size());
        EXPECT_EQ("", f.description);
        std::vector<std::string> expected = kBranchesTagsSeparator;
        if (text.find("/12/24") != std::string::npos)
            for (std::string& row : expected)
                row = std::regex_replace(row, std::regex("2026-12-24 (\\S+) \\+0000"), "2026/12/24 $1");
        EXPECT_EQ(expected, Rows(f));
        const bool commitIds = text.find("commitid") != std::string::npos;
        EXPECT_EQ(commitIds ? "1006B2CF16C0AB292C9" : "", f.revisions[2].commitId);
        EXPECT_EQ(std::vector<std::string>{"1.4.2"}, f.revisions[2].branches);
        EXPECT_TRUE(f.revisions[0].timeKnown);
    }
}

TEST(LogParseTest, TheOtherCapturedLogs) {
    struct Case {
        const char* capture;
        std::vector<std::string> files; // working file names
        std::vector<std::string> firstFileRows;
        std::string description; // of the first file
        std::vector<std::string> otherLines;
    };
    const Case cases[] = {
        {"dead.txt",
         {"dead.txt"},
         {"1.2 | 2026-12-24 10:18:35 +0000 | root | dead | +0 -0 |  |  | dead now",
          "1.1 | 2026-12-24 10:18:17 +0000 | root | Exp |  |  | vendor (branch 1.1.1) | Initial revision",
          "1.1.1.1 | 2026-12-24 10:18:17 +0000 | root | Exp | +0 -0 |  | start | initial"},
         "",
         {}},
        {"locked-binary-description.txt",
         {"sub/pic.bin"},
         {"1.2 | 2026-12-24 10:18:52 +0000 | root | Exp | +2 -1 | root |  | Line one\nLine two\n\nLine four "
          "after a blank",
          "1.1 | 2026-12-24 10:18:51 +0000 | root | Exp |  |  |  | a picture"},
         "A picture\nover two lines",
         {}},
        {"message-with-end-and-separator-lines.txt",
         {"b.txt"},
         {"1.3 | 2026-12-24 10:22:22 +0000 | root | Exp | +1 -0 |  |  | after the table",
          "1.2 | 2026-12-24 10:22:21 +0000 | root | Exp | +1 -0 |  |  | Results:\n" + std::string(77, '=') +
              "\nall good\n----------------------------",
          "1.1 | 2026-12-24 10:18:17 +0000 | root | Exp |  |  | vendor (branch 1.1.1) | Initial revision",
          "1.1.1.1 | 2026-12-24 10:18:17 +0000 | root | Exp | +0 -0 |  | REL_1,start | initial"},
         "",
         {}},
        // Berlin time: the offset is read, the order stays, the date is shown as printed. Three of
        // seven revisions selected: tags of the others are not shown.
        {"local-time-offset.txt",
         {"a.txt"},
         {"1.4 | 2026-12-24 11:18:20 +0100 | root | Exp | +1 -0 |  | BR_1 (branch 1.4.2),REL_1 | ",
          "1.3 | 2026-12-24 11:18:19 +0100 | root | Exp | +1 -0 |  |  | first line of message\n"
          "----------------------------\nrevision 9.9\nafter the fake separator",
          "1.2 | 2026-12-24 11:18:18 +0100 | root | Exp | +1 -0 |  |  | second line"},
         "",
         {}},
        // One of three files unknown: the client prints the others around its message (exit code 1).
        {"unknown-file-between.txt",
         {"a.txt", "b.txt"},
         kBranchesTagsSeparator,
         "",
         {"cvs log: nothing known about nothere.txt"}},
        {"added-not-committed.txt", {}, {}, "", {"cvs log: fresh.txt has been added, but not committed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        const std::string real = Capture(c.capture);
        for (const std::string& text : {real, WithCrLf(real)}) {
            const LogText log = ParseLog(text);
            std::vector<std::string> names;
            for (const LogFile& f : log.files)
                names.push_back(f.workingFile);
            EXPECT_EQ(c.files, names);
            EXPECT_EQ(c.otherLines, log.otherLines);
            if (log.files.empty()) continue;
            EXPECT_EQ(c.firstFileRows, Rows(log.files[0]));
            EXPECT_EQ(c.description, log.files[0].description);
        }
    }
}

TEST(LogParseTest, TheSecondFileOfAFailedLogIsWhole) {
    const LogText log = ParseLog(Capture("unknown-file-between.txt"));
    ASSERT_EQ(2u, log.files.size());
    const LogFile& b = log.files[1];
    EXPECT_EQ("1.1.1", b.defaultBranch);
    EXPECT_EQ(
        (std::vector<std::string>{
            "1.1 | 2026-12-24 10:18:17 +0000 | root | Exp |  |  | vendor (branch 1.1.1) | Initial revision",
            "1.1.1.1 | 2026-12-24 10:18:17 +0000 | root | Exp | +0 -0 |  | REL_1,start | initial"}),
        Rows(b));
}

TEST(LogParseTest, DatesInBothFormsAndTheirOffsets) {
    struct {
        const char* date;
        bool valid;
        std::int64_t seconds;
    } const cases[] = {
        {"1970-01-01 00:00:00 +0000", true, 0},
        {"1970/01/01 00:00:00", true, 0},
        {"2026-12-24 11:18:20 +0100", true, 1798107500},
        {"2026/12/24 10:18:20", true, 1798107500},
        {"2026-12-24 05:18:20 -0500", true, 1798107500},
        {"2000-02-29 12:00:00 +0000", true, 951825600},
        {"2026-12-24 10:18:20 +01", false, 0},
        {"2026-12-24", false, 0},
        {"2026.12.24 10:18:20", false, 0},
        {"2026-12/24 10:18:20", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        std::int64_t seconds = -1;
        EXPECT_EQ(c.valid, corvane::ParseLogDate(c.date, seconds)) << c.date;
        if (c.valid) EXPECT_EQ(c.seconds, seconds) << c.date;
    }
}

// Not real output: the cases the real client does not make on demand. A log cut off in the middle
// (a client that died) keeps what it printed; text that is no log gives no files.
TEST(LogParseTest, TruncatedAndForeignTextGiveWhatTheyHold) {
    const std::string real = Capture("branches-tags-separator.txt");
    const std::string cut = real.substr(0, real.find("revision 1.2\n"));
    const LogText log = ParseLog(cut);
    ASSERT_EQ(1u, log.files.size());
    ASSERT_EQ(2u, log.files[0].revisions.size());
    EXPECT_EQ("1.4", log.files[0].revisions[0].revision);
    // The separator that no revision follows is the last line of the last message.
    EXPECT_EQ("first line of message\n----------------------------\nrevision 9.9\nafter the fake separator\n"
              "----------------------------",
              log.files[0].revisions[1].message);

    EXPECT_TRUE(ParseLog("").files.empty());
    const LogText foreign = ParseLog("cvs [log aborted]: no repository\r\n\r\n");
    EXPECT_TRUE(foreign.files.empty());
    EXPECT_EQ(std::vector<std::string>{"cvs [log aborted]: no repository"}, foreign.otherLines);
}

} // namespace
