// The status query on hand-made working copies: Entries files written here, last-write times set to
// the Entries time (or not), read-only by mode bits.
#include "provider/exports.h"
#include "context/provider_context.h"
#include "workcopy/workcopy.h"
#include "workcopy_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using corvane::ProviderContext;
using wctest::EntriesTime;
using wctest::FileLine;
using wctest::kEntryText;
using wctest::kEntryTime;
using wctest::WriteEntries;
using wctest::WriteFileAt;

namespace {

class StatusQuery : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = temp_.Sub("Work");
        context_.workingDirectory = root_ + "/";
    }

    // Queries through the export, as the IDE does; every element starts at a value no answer has.
    std::vector<LONG> Query(const std::vector<std::string>& paths, SCCRTN expected = SCC_OK) {
        std::vector<LPCSTR> names;
        for (const std::string& p : paths)
            names.push_back(p.c_str());
        std::vector<LONG> statuses(paths.size(), -7);
        const int descriptors = CountOpenDescriptors();
        EXPECT_EQ(expected,
                  SccQueryInfo(&context_, static_cast<LONG>(paths.size()), names.data(), statuses.data()));
        EXPECT_EQ(descriptors, CountOpenDescriptors());
        return statuses;
    }
    LONG Query(const std::string& path) { return Query(std::vector<std::string>{path})[0]; }
    std::string At(const std::string& relative) const { return root_ + "/" + relative; }

    TempFolder temp_;
    std::string root_;
    ProviderContext context_{"cvs"};
};

// One file of a working copy and the status it must get.
struct FileCase {
    const char* label;
    const char* name;
    const char* entriesLine; // null: the Entries do not list it; "%" stands for the name
    enum { kMissing, kSameTime, kOtherTime, kOneSecondLater } disk;
    bool readOnly;
    LONG expected;
};

// The table of every status value the query gives.
const FileCase kFiles[] = {
    {"read-only, same time", "ro_same.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kSameTime, true,
     0x0001},
    {"writable, same time", "rw_same.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kSameTime, false,
     0x1003},
    {"writable, other time", "rw_other.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kOtherTime, false,
     0x1803},
    {"read-only, other time", "ro_other.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kOtherTime, true,
     0x0801},
    {"one second counts", "ro_second.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kOneSecondLater, true,
     0x0801},
    {"deleted from disk", "deleted.c", "/%/1.1/Thu Mar  3 14:05:09 2005//", FileCase::kMissing, false,
     0x0001},
    {"added, writable", "added_rw.c", "/%/0/dummy timestamp//", FileCase::kSameTime, false, 0x1803},
    {"added, read-only", "added_ro.c", "/%/0/dummy timestamp//", FileCase::kSameTime, true, 0x0801},
    {"scheduled for removal, gone", "removed.c", "/%/-1.1/Thu Mar  3 14:05:09 2005//", FileCase::kMissing,
     false, 0x0001},
    {"merge note, read-only", "merged.c", "/%/1.2/Result of merge//", FileCase::kSameTime, true, 0x0801},
    {"time without year", "noyear.c", "/%/1.2/Thu Mar  3 14:05:09//", FileCase::kSameTime, true, 0x0801},
    {"sticky tag, CR LF", "tagged.c", "/%/1.1/Thu Mar  3 14:05:09 2005//Tdev\r", FileCase::kSameTime, true,
     0x0001},
    {"on disk, not listed", "private.c", nullptr, FileCase::kSameTime, false, 0x0000},
    {"neither", "nothing.c", nullptr, FileCase::kMissing, false, 0x0000},
};

TEST_F(StatusQuery, EveryStatusValueInOneCall) {
    std::string entries;
    std::vector<std::string> paths;
    for (const FileCase& f : kFiles) {
        if (f.entriesLine != nullptr) {
            std::string line = f.entriesLine;
            line.replace(line.find('%'), 1, f.name);
            entries += line + "\n";
        }
        const std::string path = At(f.name);
        paths.push_back(path);
        if (f.disk == FileCase::kMissing) continue;
        const std::time_t when = f.disk == FileCase::kSameTime         ? kEntryTime
                                 : f.disk == FileCase::kOneSecondLater ? kEntryTime + 1
                                                                       : kEntryTime + 86400 * 3;
        WriteFileAt(path, "content", when, f.readOnly);
    }
    WriteEntries(root_, entries);

    const std::vector<LONG> statuses = Query(paths);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(kFiles[i].expected, statuses[i]) << kFiles[i].label << std::hex << " got 0x" << statuses[i];
}

TEST_F(StatusQuery, FollowsTheFileAsItChanges) {
    WriteEntries(root_, FileLine("main.cpp"));
    const std::string file = At("main.cpp");
    WriteFileAt(file, "v1", kEntryTime, true);
    EXPECT_EQ(0x0001, Query(file));
    wctest::SetReadOnly(file, false); // checked out
    EXPECT_EQ(0x1003, Query(file));
    wctest::SetLastWrite(file, kEntryTime + 60); // edited
    EXPECT_EQ(0x1803, Query(file));
    wctest::SetReadOnly(file, true);
    EXPECT_EQ(0x0801, Query(file));
    ASSERT_EQ(0, ::unlink(file.c_str()));
    EXPECT_EQ(0x0001, Query(file));
}

TEST_F(StatusQuery, TimesAreUtc) {
    // The Entries time of the file's own last-write time, written as UTC: no local-time conversion
    // on either side, whatever the zone of the process.
    const std::time_t when = 1700000000; // Tue Nov 14 22:13:20 2023 UTC
    ASSERT_EQ("Tue Nov 14 22:13:20 2023", EntriesTime(when));
    WriteEntries(root_, FileLine("z.c", "1.1", EntriesTime(when)));
    WriteFileAt(At("z.c"), "", when, true);
    setenv("TZ", "EST+05", 1);
    tzset();
    EXPECT_EQ(0x0001, Query(At("z.c")));
    unsetenv("TZ");
    tzset();
}

TEST_F(StatusQuery, NoCvsFolderMeansNothingIsControlled) {
    WriteFileAt(At("a.c"), "", kEntryTime, false);
    EXPECT_EQ((std::vector<LONG>{0, 0, 0}), Query({At("a.c"), At("b.c"), root_ + "/"}));
}

TEST_F(StatusQuery, SubfoldersListedByTheEntriesOnly) {
    WriteEntries(root_, FileLine("top.c") + "D/Sub////\n");
    WriteEntries(At("Sub"), FileLine("Util.h") + "D/deep////\n");
    WriteEntries(At("Sub/deep"), FileLine("x.c"));
    WriteEntries(At("unlisted"), FileLine("y.c")); // has Entries, but the top does not list it
    WriteFileAt(At("Sub/Util.h"), "", kEntryTime, true);
    WriteFileAt(At("Sub/deep/x.c"), "", kEntryTime, false);
    WriteFileAt(At("unlisted/y.c"), "", kEntryTime, false);
    EXPECT_EQ((std::vector<LONG>{0x0001, 0x1003, 0x0000, 0x0000, 0x0000}),
              Query({At("Sub/Util.h"), At("Sub/deep/x.c"), At("unlisted/y.c"), At("Sub"), At("Sub/")}));
}

TEST_F(StatusQuery, LetterCaseOfTheIdePath) {
    // The Entries and the disk spell the names Main.CPP and Sub; the IDE may spell them otherwise.
    WriteEntries(root_, FileLine("Main.CPP") + "D/Sub////\n");
    WriteEntries(At("Sub"), FileLine("Util.H"));
    WriteFileAt(At("Main.CPP"), "", kEntryTime + 5, false);
    WriteFileAt(At("Sub/Util.H"), "", kEntryTime, true);
    // Spelled as on disk: the full answer.
    EXPECT_EQ(0x1803, Query(At("Main.CPP")));
    EXPECT_EQ(0x0001, Query(At("Sub/Util.H")));
    // Other spellings find the same entry, so the file is controlled. Which file-system bits join it
    // depends on the file system: a Windows one finds the file under any spelling; a POSIX one finds
    // no file "main.cpp" beside "Main.CPP", and a file it cannot find counts as read-only and unmodified.
    for (const std::string& spelled : {At("main.cpp"), At("MAIN.CPP"), At("sUB/uTIL.h")})
        EXPECT_EQ(0x0001, Query(spelled)) << spelled;
    // The working folder itself spelled in another case by the IDE still holds the path.
    std::string upper = root_;
    upper.replace(upper.size() - 4, 4, "WORK");
    EXPECT_EQ(0x0001, Query(upper + "/Main.CPP"));
}

TEST_F(StatusQuery, PathsOutsideTheWorkingFolderAreNotControlled) {
    WriteEntries(root_, FileLine("main.cpp"));
    WriteFileAt(At("main.cpp"), "", kEntryTime, false);
    // A sibling folder whose name begins with the working folder's, holding a file of the same name.
    WriteFileAt(root_ + "2/main.cpp", "", kEntryTime, false);
    WriteEntries(root_ + "2", FileLine("main.cpp"));

    const std::string folder = root_ + "/";
    const std::vector<std::string> outside = {
        "",                          // empty
        "/",                         // a prefix of the folder
        root_,                       // the folder without its separator
        folder,                      // the folder itself: not longer than it
        root_ + "2/main.cpp",        // begins with the folder's text but not with the folder
        root_ + "x",                 // as long as folder + "x" would be, without the separator
        temp_.Sub("Worx/main.cpp"),  // same length, one letter differs
        folder + "../Work/main.cpp", // leads out and back in: no key holds ".."
        "main.cpp",                  // relative
    };
    std::vector<std::string> paths = outside;
    paths.push_back(At("main.cpp")); // and one that is inside, in the same call
    std::vector<LONG> expected(outside.size(), 0);
    expected.push_back(0x1003);
    EXPECT_EQ(expected, Query(paths));
}

TEST_F(StatusQuery, ShortPathsAreNotReadPastTheirEnd) {
    // Each path in a buffer of exactly its own size: a read past the terminating NUL is an error under
    // the address sanitizer.
    WriteEntries(root_, FileLine("a"));
    std::vector<std::unique_ptr<char[]>> buffers;
    std::vector<LPCSTR> names;
    const std::string folder = root_ + "/";
    for (std::size_t length = 0; length <= folder.size(); ++length) {
        buffers.emplace_back(new char[length + 1]);
        std::memcpy(buffers.back().get(), folder.data(), length);
        buffers.back()[length] = '\0';
        names.push_back(buffers.back().get());
    }
    std::vector<LONG> statuses(names.size(), -7);
    EXPECT_EQ(SCC_OK,
              SccQueryInfo(&context_, static_cast<LONG>(names.size()), names.data(), statuses.data()));
    EXPECT_EQ(std::vector<LONG>(names.size(), 0), statuses);
}

TEST_F(StatusQuery, WorkingFolderGetsItsSeparatorAndKeepsIt) {
    WriteEntries(root_, FileLine("a.c"));
    WriteFileAt(At("a.c"), "", kEntryTime, true);
    context_.workingDirectory = root_;
    EXPECT_EQ(0x0001, Query(At("a.c")));
    EXPECT_EQ(root_ + "/", context_.workingDirectory);
    // An empty working folder becomes the separator alone.
    context_.workingDirectory.clear();
    Query(At("a.c"));
    EXPECT_EQ("/", context_.workingDirectory);
}

TEST_F(StatusQuery, NoFilesAndBadArguments) {
    LONG status = -7;
    EXPECT_EQ(SCC_OK, SccQueryInfo(&context_, 0, nullptr, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccQueryInfo(&context_, 1, nullptr, &status));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccQueryInfo(nullptr, 1, nullptr, &status));
    LPCSTR nullName = nullptr;
    EXPECT_EQ(SCC_OK, SccQueryInfo(&context_, 1, &nullName, &status));
    EXPECT_EQ(0, status);
}

TEST_F(StatusQuery, AnyOrderOfAskingAndOfTheLines) {
    // Entries lines out of name order, a log that adds one file and takes out another, and the IDE
    // asking across folders, backwards and twice: each answer is the one the records give.
    WriteEntries(root_, FileLine("b.c") + FileLine("a.c") + "D/sub////\n");
    WriteEntries(At("sub"), FileLine("z.c") + FileLine("a.c"));
    ASSERT_TRUE(WriteWholeFile(At("sub/CVS/Entries.Log"), "A " + FileLine("m.c") + "R " + FileLine("z.c")));
    for (const char* name : {"a.c", "b.c", "a.d", "sub/a.c", "sub/z.c"})
        WriteFileAt(At(name), "", kEntryTime, true);
    WriteFileAt(At("sub/m.c"), "", kEntryTime + 60, false);
    EXPECT_EQ((std::vector<LONG>{0x0000, 0x0001, 0x1803, 0x0001, 0x0001, 0x0000, 0x0001, 0x0001, 0x0000}),
              Query({At("sub/z.c"), At("b.c"), At("sub/m.c"), At("a.c"), At("sub/a.c"), At("a.d"), At("a.c"),
                     At("A.C"), At("sub")}));
}

TEST_F(StatusQuery, ManyFilesInOneCall) {
    // The map is built once and every file is answered from it; the answers keep the IDE's order.
    std::string entries;
    std::vector<std::string> paths;
    std::vector<LONG> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "f" + std::to_string(i) + ".c";
        if (i % 3 != 0) entries += FileLine(name);
        if (i % 5 != 0) WriteFileAt(At(name), "", kEntryTime + (i % 7 == 0 ? 1 : 0), i % 2 == 0);
        paths.push_back(At(name));
        LONG status = 0;
        if (i % 3 != 0) {
            status = 0x0001;
            if (i % 5 != 0) {
                if (i % 2 != 0) status |= 0x1002;
                if (i % 7 == 0) status |= 0x0800;
            }
        }
        expected.push_back(status);
    }
    WriteEntries(root_, entries);
    EXPECT_EQ(expected, Query(paths));
}

} // namespace
