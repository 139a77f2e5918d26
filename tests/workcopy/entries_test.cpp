// The Entries reader on real files: line ends, field splitting, folder recursion, keys, and the time
// parser's letter tables.
#include "context/provider_context.h"
#include "workcopy/entries.h"
#include "workcopy_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

using corvane::EntriesMap;
using corvane::EntryRecord;
using corvane::ProviderContext;
using corvane::SYSTEMTIME;
using wctest::FileLine;
using wctest::kEntryText;
using wctest::WriteEntries;

namespace {

// ---------------------------------------------------------------------------------------------------
// ParseEntryTime

struct TimeCase {
    const char* label;
    const char* text;
    bool ok;
    // year, month, day of week, day, hour, minute, second
    std::uint16_t year, month, dayOfWeek, day, hour, minute, second;
};

void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << c.label << " \"" << c.text << "\"";
}

class ParseEntryTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseEntryTimeTest, FillsTheFieldsItReached) {
    const TimeCase& c = GetParam();
    SYSTEMTIME time;
    EXPECT_EQ(c.ok, corvane::ParseEntryTime(c.text, time));
    EXPECT_EQ(c.year, time.year);
    EXPECT_EQ(c.month, time.month);
    EXPECT_EQ(c.dayOfWeek, time.dayOfWeek);
    EXPECT_EQ(c.day, time.day);
    EXPECT_EQ(c.hour, time.hour);
    EXPECT_EQ(c.minute, time.minute);
    EXPECT_EQ(c.second, time.second);
    EXPECT_EQ(0, time.milliseconds);
}

const TimeCase kTimeCases[] = {
    {"client form", "Thu Mar  3 14:05:09 2005", true, 2005, 3, 4, 3, 14, 5, 9},
    {"two-digit day", "Thu Mar 31 23:59:59 2005", true, 2005, 3, 4, 31, 23, 59, 59},
    {"leading spaces", "   Thu Mar  3 14:05:09 2005", true, 2005, 3, 4, 3, 14, 5, 9},
    // Weekdays: first letter, and the second one where two share it.
    {"Sun", "Sun Jan  2 00:00:00 2005", true, 2005, 1, 0, 2, 0, 0, 0},
    {"Mon", "Mon Jan  3 00:00:00 2005", true, 2005, 1, 1, 3, 0, 0, 0},
    {"Tue", "Tue Jan  4 00:00:00 2005", true, 2005, 1, 2, 4, 0, 0, 0},
    {"Wed", "Wed Jan  5 00:00:00 2005", true, 2005, 1, 3, 5, 0, 0, 0},
    {"Thu", "Thu Jan  6 00:00:00 2005", true, 2005, 1, 4, 6, 0, 0, 0},
    {"Fri", "Fri Jan  7 00:00:00 2005", true, 2005, 1, 5, 7, 0, 0, 0},
    {"Sat", "Sat Jan  8 00:00:00 2005", true, 2005, 1, 6, 8, 0, 0, 0},
    {"S, other second letter", "Sxx Jan  8 00:00:00 2005", true, 2005, 1, 6, 8, 0, 0, 0},
    {"T, other second letter", "Tzz Jan  8 00:00:00 2005", true, 2005, 1, 2, 8, 0, 0, 0},
    {"lower-case weekday", "thu Mar  3 14:05:09 2005", false, 0, 0, 0, 0, 0, 0, 0},
    // Months: first letter, then the second or third where needed.
    {"Jan", "Mon Jan 10 01:02:03 2005", true, 2005, 1, 1, 10, 1, 2, 3},
    {"Feb", "Mon Feb 10 01:02:03 2005", true, 2005, 2, 1, 10, 1, 2, 3},
    {"Mar", "Mon Mar 10 01:02:03 2005", true, 2005, 3, 1, 10, 1, 2, 3},
    {"Apr", "Mon Apr 10 01:02:03 2005", true, 2005, 4, 1, 10, 1, 2, 3},
    {"May", "Mon May 10 01:02:03 2005", true, 2005, 5, 1, 10, 1, 2, 3},
    {"Jun", "Mon Jun 10 01:02:03 2005", true, 2005, 6, 1, 10, 1, 2, 3},
    {"Jul", "Mon Jul 10 01:02:03 2005", true, 2005, 7, 1, 10, 1, 2, 3},
    {"Aug", "Mon Aug 10 01:02:03 2005", true, 2005, 8, 1, 10, 1, 2, 3},
    {"Sep", "Mon Sep 10 01:02:03 2005", true, 2005, 9, 1, 10, 1, 2, 3},
    {"Oct", "Mon Oct 10 01:02:03 2005", true, 2005, 10, 1, 10, 1, 2, 3},
    {"Nov", "Mon Nov 10 01:02:03 2005", true, 2005, 11, 1, 10, 1, 2, 3},
    {"Dec", "Mon Dec 10 01:02:03 2005", true, 2005, 12, 1, 10, 1, 2, 3},
    {"A, other second letter", "Mon Axx 10 01:02:03 2005", true, 2005, 8, 1, 10, 1, 2, 3},
    {"J, neither a nor l", "Mon Jxx 10 01:02:03 2005", true, 2005, 6, 1, 10, 1, 2, 3},
    {"M, other third letter", "Mon Mxx 10 01:02:03 2005", true, 2005, 3, 1, 10, 1, 2, 3},
    {"unknown month keeps the weekday", "Thu Xyz  3 14:05:09 2005", false, 0, 0, 4, 0, 0, 0, 0},
    // Texts the client writes where there is no time.
    {"added file", "dummy timestamp", false, 0, 0, 0, 0, 0, 0, 0},
    {"initial", "Initial main.cpp", false, 0, 0, 0, 0, 0, 0, 0},
    {"merge note", "Result of merge", false, 0, 0, 0, 0, 0, 0, 0},
    {"empty", "", false, 0, 0, 0, 0, 0, 0, 0},
    {"spaces only", "     ", false, 0, 0, 0, 0, 0, 0, 0},
    // The year is optional.
    {"no year", "Thu Mar  3 14:05:09", true, 0, 3, 4, 3, 14, 5, 9},
    {"no year, trailing spaces", "Thu Mar  3 14:05:09   ", true, 0, 3, 4, 3, 14, 5, 9},
    // The text ends early: what was filled stays, the parse fails, nothing past the end is read.
    {"lone S", "S", false, 0, 0, 0, 0, 0, 0, 0},
    {"weekday only", "Thu", false, 0, 0, 4, 0, 0, 0, 0},
    {"lone J month", "Thu J", false, 0, 0, 4, 0, 0, 0, 0},
    {"Ju month", "Thu Ju", false, 0, 0, 4, 0, 0, 0, 0},
    {"month only", "Thu Mar", false, 0, 3, 4, 0, 0, 0, 0},
    {"day without space", "Thu Mar  3", false, 0, 3, 4, 3, 0, 0, 0},
    {"hour without colon", "Thu Mar  3 14", false, 0, 3, 4, 3, 14, 0, 0},
    {"minute without colon", "Thu Mar  3 14:05", false, 0, 3, 4, 3, 14, 5, 0},
    // Digits are not checked; numbers wrap at 16 bits.
    {"empty hour", "Thu Mar  3 :05:09 2005", true, 2005, 3, 4, 3, 0, 5, 9},
    {"letter in the hour", "Thu Mar  3 1a:05:09 2005", true, 2005, 3, 4, 3, 59, 5, 9},
    {"spaces after colons", "Thu Mar  3 14: 05: 09 2005", true, 2005, 3, 4, 3, 14, 5, 9},
    {"year wraps", "Thu Mar  3 14:05:09 99999", true, 34463, 3, 4, 3, 14, 5, 9},
};

// Test names from the labels: letters and digits kept, everything else an underscore.
std::string NameOf(const char* label) {
    std::string name;
    for (const char* c = label; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ParseEntryTimeTest, ::testing::ValuesIn(kTimeCases),
                         [](const ::testing::TestParamInfo<TimeCase>& info) {
                             return NameOf(info.param.label);
                         });

// ---------------------------------------------------------------------------------------------------
// ReadEntries

// A hand-made working copy: `top` is the Entries text of the working folder, `folders` the Entries
// texts of folders below it (relative paths).
struct Expected {
    std::string key;
    std::string revision;
    std::string options;
    std::string tagDate;
};

struct ReadCase {
    const char* label;
    std::string top;
    std::vector<std::pair<std::string, std::string>> folders;
    std::vector<Expected> records; // the whole map, in key order
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.label;
}

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// A text for a failure message: long texts (the huge-line cases) by their size and first bytes.
std::string Shown(const std::string& text) {
    if (text.size() <= 60) return "\"" + text + "\"";
    return "<" + std::to_string(text.size()) + " bytes \"" + text.substr(0, 20) + "...\">";
}

const std::string kLine = std::string("/Main.CPP/1.3/") + kEntryText + "//";
const std::string kHugeTag = "T" + Repeat('x', 1 << 20);
const std::string kHugeName = Repeat('N', 1 << 20);

const ReadCase kReadCases[] = {
    {"CR LF line ends", kLine + "\r\nD\r\n", {}, {{"main.cpp", "1.3", "", ""}}},
    {"LF line ends", kLine + "\nD\n", {}, {{"main.cpp", "1.3", "", ""}}},
    {"last line without LF", kLine, {}, {{"main.cpp", "1.3", "", ""}}},
    {"sticky tag, LF: kept whole",
     "/a.c/1.2/" + std::string(kEntryText) + "/-kb/Tdev\n",
     {},
     {{"a.c", "1.2", "-kb", "Tdev"}}},
    {"sticky tag, CR LF: the CR goes",
     "/a.c/1.2/" + std::string(kEntryText) + "/-kb/Tdev\r\n",
     {},
     {{"a.c", "1.2", "-kb", "Tdev"}}},
    {"sticky date",
     "/a.c/1.2/" + std::string(kEntryText) + "//D2005.03.03.14.05.09\r\n",
     {},
     {{"a.c", "1.2", "", "D2005.03.03.14.05.09"}}},
    {"added and removed files",
     "/new.c/0/dummy timestamp//\n/gone.c/-1.4/" + std::string(kEntryText) + "//\n",
     {},
     {{"gone.c", "-1.4", "", ""}, {"new.c", "0", "", ""}}},
    {"NUL ends the text",
     "/a.c/1.1/x//\n/b.c/1.1/x/" + std::string(1, '\0') + "/c.c/1.1/x//\n/d.c/1.1/x//\n",
     {},
     {{"a.c", "1.1", "", ""}, {"b.c", "1.1", "", ""}}},
    {"NUL inside a name", std::string("/ab") + '\0' + "cd/1.1/x//\n", {}, {{"ab", "", "", ""}}},
    {"later line wins, names differing in case",
     "/Foo.c/1.1/x/-kb/\n/FOO.C/1.2/x//\n/foo.C/1.3/x//\n",
     {},
     {{"foo.c", "1.3", "", ""}}},
    {"other lines are skipped",
     "\n\r\nE/x/1.1/y//\nA line\n D/sub////\n /x.c/1.1/y//\n" + kLine + "\n",
     {},
     {{"main.cpp", "1.3", "", ""}}},
    // Lines the client never writes: short ones are filled as far as they go, never beyond.
    {"lone slash", "/\n/\r\n//\n", {}, {}},
    {"name only, LF", "/lonely\n", {}, {{"lonely", "", "", ""}}},
    {"name only, CR LF", "/lonely\r\n", {}, {{"lonely", "", "", ""}}},
    {"revision runs to the end, LF", "/r.c/1.7\n", {}, {{"r.c", "1.7", "", ""}}},
    {"revision runs to the end, CR LF", "/r.c/1.7\r\n", {}, {{"r.c", "1.7", "", ""}}},
    {"options run to the end", "/o.c/1.1/x/-kb\r\n", {}, {{"o.c", "1.1", "-kb", ""}}},
    {"a CR inside a field stays", "/c.c/1.1\r/x//\n", {}, {{"c.c", "1.1\r", "", ""}}},
    {"more than five fields", "/m.c/1.1/x/-kb/Tt/extra/more\n", {}, {{"m.c", "1.1", "-kb", "Tt"}}},
    {"names that lead elsewhere",
     "/./1.1/x//\n/../1.1/x//\n//1.1/x//\n/ok.c/1.1/x//\n",
     {},
     {{"ok.c", "1.1", "", ""}}},
    {"huge tag",
     "/big.c/1.1/x//" + kHugeTag + "\n/after.c/1.1/x//\n",
     {},
     {{"after.c", "1.1", "", ""}, {"big.c", "1.1", "", kHugeTag}}},
    {"huge name, no LF at the end",
     "/" + kHugeName + "/1.1/x//",
     {},
     {{corvane::LowerAscii(kHugeName), "1.1", "", ""}}},
    // Folders.
    {"subfolder recursion",
     kLine + "\nD/Sub////\nD/empty////\nD/nocvs////\n/z.c/1.1/x//\n",
     {{"Sub", "/Util.h/1.2/x//\nD/Deeper////\n"}, {"Sub/Deeper", "/Last.TXT/1.1/x//\n"}, {"empty", ""}},
     {{"main.cpp", "1.3", "", ""},
      {"sub/deeper/last.txt", "1.1", "", ""},
      {"sub/util.h", "1.2", "", ""},
      {"z.c", "1.1", "", ""}}},
    {"folder line with CR LF", "D/sub////\r\n", {{"sub", "/a.c/1.1/x//\r\n"}}, {{"sub/a.c", "1.1", "", ""}}},
    {"folder line of seven characters", "D/s////\n", {{"s", "/a.c/1.1/x//\n"}}, {{"s/a.c", "1.1", "", ""}}},
    {"folder lines shorter than seven are skipped",
     "D/a//\r\nD/a//\nD\nD/a///\n",
     {{"a", "/a.c/1.1/x//\n"}},
     {}},
    {"a D line without its slash is no folder line",
     "DXSub/ignored\nDSub////\nd/Sub////\n",
     {{"Sub", "/a.c/1.1/x//\n"}},
     {}},
    {"folder name without a closing slash",
     "D/subdir\r\n",
     {{"subdir", "/a.c/1.1/x//\n"}},
     {{"subdir/a.c", "1.1", "", ""}}},
    {"folder names that lead elsewhere are skipped",
     "D/..////\nD/.////\nD/////\nD//x////\n/ok.c/1.1/x//\n",
     {{"..", "/outside.c/1.1/x//\n"}},
     {{"ok.c", "1.1", "", ""}}},
    {"file and folder differing in case",
     "/Sub/1.1/x//\nD/SUB////\n",
     {{"SUB", "/a.c/1.1/x//\n"}},
     {{"sub", "1.1", "", ""}, {"sub/a.c", "1.1", "", ""}}},
};

// The status query's reader of the same working copy holds the map's keys and no others, each with
// the map's time, found in any order and under any letter case.
void ExpectTimesAsInMap(ProviderContext& context, const EntriesMap& map) {
    corvane::EntryTimes times;
    EXPECT_EQ(map.size(), corvane::ReadEntryTimes(context, times));
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    std::vector<std::string> backwards(keys.rbegin(), keys.rend());
    for (const std::vector<std::string>* order : {&keys, &backwards}) {
        for (const std::string& key : *order) {
            // Texts that begin with the key (or with all of it but its last letter) are asked first,
            // while the key is the next one after the last found.
            for (const std::string& other : {key + "~", key + "/", key.substr(0, key.size() - 1)})
                if (map.count(other) == 0) EXPECT_EQ(nullptr, times.Find(other.c_str())) << other;
            std::string upper = key;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            for (const std::string& asked : {key, upper}) {
                const SYSTEMTIME* time = times.Find(asked.c_str());
                ASSERT_NE(nullptr, time) << asked;
                EXPECT_TRUE(corvane::SameEntryTime(map.at(key).timestamp, *time)) << asked;
            }
        }
    }
}

class ReadEntriesTest : public ::testing::TestWithParam<ReadCase> {
  protected:
    // The working folder is below a parent of its own, so that a folder line ".." finds Entries of the
    // parent to (not) read.
    TempFolder temp_;
    std::string root_ = temp_.Sub("work");
};

TEST_P(ReadEntriesTest, MapAndCount) {
    const ReadCase& c = GetParam();
    WriteEntries(root_, c.top);
    for (const auto& folder : c.folders) {
        if (folder.first == "..")
            WriteEntries(temp_.path(), folder.second); // outside the working copy
        else
            WriteEntries(root_ + "/" + folder.first, folder.second);
    }

    ProviderContext context("cvs");
    context.workingDirectory = root_ + "/";
    EntriesMap map;
    const int descriptors = CountOpenDescriptors();
    const std::size_t count = context.ReadEntries(map, "");
    EXPECT_EQ(descriptors, CountOpenDescriptors());
    EXPECT_EQ(root_ + "/", context.workingDirectory);
    EXPECT_EQ(c.records.size(), count);
    ExpectTimesAsInMap(context, map);

    std::vector<Expected> got;
    for (const auto& entry : map)
        got.push_back({entry.first, entry.second.revision, entry.second.options, entry.second.tagDate});
    ASSERT_EQ(c.records.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Expected& want = c.records[i];
        EXPECT_TRUE(want.key == got[i].key) << Shown(want.key) << " vs " << Shown(got[i].key);
        EXPECT_EQ(want.revision, got[i].revision) << Shown(want.key);
        EXPECT_EQ(want.options, got[i].options) << Shown(want.key);
        EXPECT_TRUE(want.tagDate == got[i].tagDate)
            << Shown(want.key) << ": tag " << Shown(want.tagDate) << " vs " << Shown(got[i].tagDate);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadEntriesTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return NameOf(info.param.label);
                         });

// CVS/Entries.Log, read after CVS/Entries the way the client reads it: each folder's log is a letter,
// a space and an Entries line; "A" adds what the line names, "R" takes it out, other letters are
// skipped. A folder is the working folder ("") or a relative path; a folder without Entries has only
// its log.
struct LogCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> entries; // folder -> CVS/Entries
    std::vector<std::pair<std::string, std::string>> logs;    // folder -> CVS/Entries.Log
    std::vector<std::pair<std::string, std::string>> records; // key -> revision, the whole map
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.label;
}

const LogCase kLogCases[] = {
    {"a file added",
     {{"", "/a.c/1.1/x//\n"}},
     {{"", "A /b.c/0/dummy timestamp//\n"}},
     {{"a.c", "1.1"}, {"b.c", "0"}}},
    {"a file added again replaces it",
     {{"", "/a.c/1.1/x//\n"}},
     {{"", "A /A.c/1.2/x//\n"}},
     {{"a.c", "1.2"}}},
    {"a file removed", {{"", "/a.c/1.1/x//\n/b.c/1.1/x//\n"}}, {{"", "R /B.C/1.1/x//\n"}}, {{"a.c", "1.1"}}},
    {"added, then removed", {{"", ""}}, {{"", "A /a.c/1.1/x//\nR /a.c/1.1/x//\n"}}, {}},
    {"removed, then added",
     {{"", "/a.c/1.1/x//\n"}},
     {{"", "R /a.c/1.1/x//\nA /a.c/1.3/x//\n"}},
     {{"a.c", "1.3"}}},
    {"a folder added: its files are read",
     {{"", "/a.c/1.1/x//\nD\n"}, {"sub", "/s.h/1.1/x//\n"}},
     {{"", "A D/sub////\n"}},
     {{"a.c", "1.1"}, {"sub/s.h", "1.1"}}},
    {"a folder removed: its files go",
     {{"", "D/sub////\nD/subway////\n"}, {"sub", "/s.h/1.1/x//\n"}, {"subway", "/w.h/1.1/x//\n"}},
     {{"", "R D/sub////\n"}},
     {{"subway/w.h", "1.1"}}},
    {"a log in a folder below",
     {{"", "D/sub////\n"}, {"sub", "/s.h/1.1/x//\n"}},
     {{"sub", "A /t.h/1.1/x//\r\nR /s.h/1.1/x//\r\n"}},
     {{"sub/t.h", "1.1"}}},
    {"a folder added in the log, with a log of its own",
     {{"", ""}},
     {{"", "A D/new////\n"}, {"new", "A D/deeper////\n"}, {"new/deeper", "A /d.c/1.1/x//\n"}},
     {{"new/deeper/d.c", "1.1"}}},
    {"no Entries: the log alone",
     {},
     {{"", "A /a.c/1.1/x//\nA D/sub////\n"}, {"sub", "A /s.h/1.1/x//\n"}},
     {{"a.c", "1.1"}, {"sub/s.h", "1.1"}}},
    {"other letters and short lines are skipped",
     {{"", "/a.c/1.1/x//\n"}},
     {{"", "X /b.c/1.1/x//\nA/c.c/1.1/x//\nA\nR\n\nAR /a.c/1.1/x//\nR  /a.c/1.1/x//\n"}},
     {{"a.c", "1.1"}}},
    {"folder names that lead elsewhere are skipped",
     {{"", "/a.c/1.1/x//\n"}},
     {{"", "A D/..////\nA /../1.1/x//\nR D/.////\n"}},
     {{"a.c", "1.1"}}},
};

class ReadEntriesLogTest : public ::testing::TestWithParam<LogCase> {
  protected:
    TempFolder temp_;
    std::string root_ = temp_.Sub("work");
};

TEST_P(ReadEntriesLogTest, EntriesChangedByTheLog) {
    const LogCase& c = GetParam();
    const auto folderOf = [&](const std::string& relative) {
        return relative.empty() ? root_ : root_ + "/" + relative;
    };
    WriteEntries(temp_.path(), "/outside.c/1.1/x//\n");
    wctest::MakeFolders(root_ + "/CVS");
    for (const auto& [folder, text] : c.entries)
        WriteEntries(folderOf(folder), text);
    for (const auto& [folder, text] : c.logs) {
        wctest::MakeFolders(folderOf(folder) + "/CVS");
        ASSERT_TRUE(WriteWholeFile(folderOf(folder) + "/CVS/Entries.Log", text));
    }
    ProviderContext context("cvs");
    context.workingDirectory = root_ + "/";
    EntriesMap map;
    EXPECT_EQ(c.records.size(), context.ReadEntries(map, ""));
    EXPECT_EQ(root_ + "/", context.workingDirectory);
    ExpectTimesAsInMap(context, map);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& entry : map)
        got.emplace_back(entry.first, entry.second.revision);
    EXPECT_EQ(c.records, got);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadEntriesLogTest, ::testing::ValuesIn(kLogCases),
                         [](const ::testing::TestParamInfo<LogCase>& info) {
                             return NameOf(info.param.label);
                         });

class ReadEntriesFolder : public ::testing::Test {
  protected:
    TempFolder temp_;
    std::string root_ = temp_.Sub("work");
    ProviderContext context_{"cvs"};
    void SetUp() override { context_.workingDirectory = root_ + "/"; }
};

TEST_F(ReadEntriesFolder, WellFormedLineGivesEveryField) {
    WriteEntries(root_, kLine + "\r\n");
    EntriesMap map;
    ASSERT_EQ(1u, context_.ReadEntries(map, ""));
    const EntryRecord& record = map.at("main.cpp");
    EXPECT_EQ("1.3", record.revision);
    EXPECT_EQ(2005, record.timestamp.year);
    EXPECT_EQ(3, record.timestamp.month);
    EXPECT_EQ(4, record.timestamp.dayOfWeek);
    EXPECT_EQ(3, record.timestamp.day);
    EXPECT_EQ(14, record.timestamp.hour);
    EXPECT_EQ(5, record.timestamp.minute);
    EXPECT_EQ(9, record.timestamp.second);
    EXPECT_EQ(0, record.timestamp.milliseconds);
    EXPECT_EQ("", record.options);
    EXPECT_EQ("", record.tagDate);
}

TEST_F(ReadEntriesFolder, TimeThatIsNoTimeLeavesTheTimestampZero) {
    WriteEntries(root_,
                 "/new.c/0/dummy timestamp//\n/merged.c/1.2/Result of merge//\n/half.c/1.1/Thu Xyz//\n");
    EntriesMap map;
    ASSERT_EQ(3u, context_.ReadEntries(map, ""));
    for (const char* key : {"new.c", "merged.c"}) {
        const SYSTEMTIME& t = map.at(key).timestamp;
        EXPECT_EQ(0, t.year + t.month + t.dayOfWeek + t.day + t.hour + t.minute + t.second) << key;
    }
    EXPECT_EQ(4, map.at("half.c").timestamp.dayOfWeek);
    EXPECT_EQ(0, map.at("half.c").timestamp.month);
}

TEST_F(ReadEntriesFolder, MissingEntriesLeaveTheMapAsItWas) {
    EntriesMap map;
    map["kept"].revision = "9.9";
    // No folder at all, then a folder without CVS, then a CVS folder without Entries, then Entries
    // that is a folder.
    EXPECT_EQ(0u, context_.ReadEntries(map, ""));
    wctest::MakeFolders(root_);
    EXPECT_EQ(0u, context_.ReadEntries(map, ""));
    wctest::MakeFolders(root_ + "/CVS");
    EXPECT_EQ(0u, context_.ReadEntries(map, ""));
    wctest::MakeFolders(root_ + "/CVS/Entries");
    EXPECT_EQ(0u, context_.ReadEntries(map, ""));
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ("9.9", map.at("kept").revision);
    EXPECT_EQ(root_ + "/", context_.workingDirectory);
}

TEST_F(ReadEntriesFolder, EmptyFileReadsNothing) {
    WriteEntries(root_, "");
    EntriesMap map;
    EXPECT_EQ(0u, context_.ReadEntries(map, ""));
    EXPECT_TRUE(map.empty());
}

TEST_F(ReadEntriesFolder, AddsToTheCallersMapAndCountsIt) {
    WriteEntries(root_, "/a.c/1.1/x//\n/b.c/1.5/x//\n");
    EntriesMap map;
    map["a.c"].revision = "old";
    map["zzz"].revision = "other";
    EXPECT_EQ(3u, context_.ReadEntries(map, ""));
    EXPECT_EQ("1.1", map.at("a.c").revision); // replaced
    EXPECT_EQ("other", map.at("zzz").revision);
}

TEST_F(ReadEntriesFolder, PrefixGoesInFrontOfEveryKeyLowerCased) {
    WriteEntries(root_, "/A.c/1.1/x//\nD/Sub////\n");
    WriteEntries(root_ + "/Sub", "/B.c/1.1/x//\n");
    EntriesMap map;
    EXPECT_EQ(2u, context_.ReadEntries(map, "Pre/"));
    EXPECT_EQ(1u, map.count("pre/a.c"));
    EXPECT_EQ(1u, map.count("pre/sub/b.c"));
}

TEST_F(ReadEntriesFolder, KeysSortBytewiseWithPrefixesFirst) {
    WriteEntries(root_, "/b/1.1/x//\n/a.c/1.1/x//\nD/a////\n/A/1.1/x//\n/a-b/1.1/x//\n");
    WriteEntries(root_ + "/a", "/z/1.1/x//\n");
    EntriesMap map;
    context_.ReadEntries(map, "");
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    EXPECT_EQ((std::vector<std::string>{"a", "a-b", "a.c", "a/z", "b"}), keys);
}

// Links that make one real folder reachable again: each real folder is read once, under the path that
// reached it first, and the read ends at once.
struct LinkCase {
    const char* label;
    std::string top;                                          // the working folder's Entries
    std::vector<std::pair<std::string, std::string>> folders; // real folders below it and their Entries
    std::vector<std::pair<std::string, std::string>> links;   // link, what it names
    std::vector<std::string> keys;                            // the whole map, in key order
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.label;
}

const LinkCase kLinkCases[] = {
    {"folder linked to itself", "/a.c/1.1/x//\nD/self////\n", {}, {{"self", "."}}, {"a.c"}},
    {"two links to itself",
     "/a.c/1.1/x//\nD/self////\nD/again////\n",
     {},
     {{"self", "."}, {"again", "."}},
     {"a.c"}},
    {"subfolder linked to the folder above it",
     "/a.c/1.1/x//\nD/sub////\n",
     {{"sub", "/b.c/1.1/x//\nD/up////\n"}},
     {{"sub/up", ".."}},
     {"a.c", "sub/b.c"}},
    {"two names for one folder: the first one read keeps it",
     "D/real////\nD/alias////\n",
     {{"real", "/c.c/1.1/x//\n"}},
     {{"alias", "real"}},
     {"real/c.c"}},
    {"a link to a folder read nowhere else is read",
     "D/alias////\n",
     {{"real", "/c.c/1.1/x//\n"}},
     {{"alias", "real"}},
     {"alias/c.c"}},
};

class ReadEntriesLinks : public ::testing::TestWithParam<LinkCase> {
  protected:
    TempFolder temp_;
    std::string root_ = temp_.Sub("work");
};

TEST_P(ReadEntriesLinks, EachRealFolderIsReadOnce) {
    const LinkCase& c = GetParam();
    WriteEntries(root_, c.top);
    for (const auto& folder : c.folders)
        WriteEntries(root_ + "/" + folder.first, folder.second);
    for (const auto& link : c.links)
        ASSERT_EQ(0, ::symlink(link.second.c_str(), (root_ + "/" + link.first).c_str())) << link.first;

    ProviderContext context("cvs");
    context.workingDirectory = root_ + "/";
    EntriesMap map;
    const int descriptors = CountOpenDescriptors();
    const std::size_t count = context.ReadEntries(map, "");
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    EXPECT_EQ(c.keys, keys);
    EXPECT_EQ(c.keys.size(), count);
    ExpectTimesAsInMap(context, map);
    EXPECT_EQ(root_ + "/", context.workingDirectory);
    EXPECT_EQ(descriptors, CountOpenDescriptors());
}

INSTANTIATE_TEST_SUITE_P(Table, ReadEntriesLinks, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return NameOf(info.param.label);
                         });

} // namespace
