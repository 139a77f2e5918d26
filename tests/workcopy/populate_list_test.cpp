// Populate list: folders in the IDE's list are replaced by the files their Entries list; the callback
// protocol, stopping, and that nothing on disk changes.
#include "context/provider_context.h"
#include "provider/exports.h"
#include "workcopy_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::ProviderContext;
using wctest::FileLine;
using wctest::kEntryTime;
using wctest::WriteEntries;
using wctest::WriteFileAt;

namespace {

struct Call {
    bool add;
    LONG status;
    std::string path;
    bool operator==(const Call& other) const {
        return add == other.add && status == other.status && path == other.path;
    }
};

std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << "(" << (c.add ? "true" : "false") << ", " << c.status << ", " << c.path << ")";
}

// What the IDE's side of the callback sees; it answers false from call number `stopAt` (1-based) on.
struct Recorder {
    std::vector<Call> calls;
    int stopAt = 0;
    void* data = nullptr;
};

BOOL Record(LPVOID callerData, BOOL add, LONG status, LPSTR path) {
    auto* recorder = static_cast<Recorder*>(callerData);
    recorder->calls.push_back({add != 0, status, path});
    return recorder->stopAt == 0 || static_cast<int>(recorder->calls.size()) < recorder->stopAt;
}

class PopulateList : public ::testing::Test {
  protected:
    void SetUp() override {
        project_ = temp_.Sub("Proj");
        // Proj: Main.cpp and a subfolder Sub with Util.h; the IDE's own working folder is elsewhere.
        WriteEntries(project_, FileLine("Main.cpp") + "D/Sub////\n");
        WriteEntries(project_ + "/Sub", FileLine("Util.h"));
        WriteFileAt(project_ + "/Main.cpp", "main", kEntryTime, false);
        WriteFileAt(project_ + "/Sub/Util.h", "util", kEntryTime, true);
        context_.workingDirectory = "/somewhere/else";
    }

    SCCRTN Populate(const std::vector<std::string>& folders, LONG options = SCC_PL_DIR,
                    enum SCCCOMMAND command = SCC_COMMAND_GET) {
        std::vector<LPCSTR> names;
        for (const std::string& f : folders)
            names.push_back(f.c_str());
        statuses_.assign(folders.size(), -7);
        const int descriptors = CountOpenDescriptors();
        const SCCRTN result = SccPopulateList(&context_, command, static_cast<LONG>(folders.size()),
                                              names.data(), &Record, &recorder_, statuses_.data(), options);
        EXPECT_EQ(descriptors, CountOpenDescriptors());
        EXPECT_EQ("/somewhere/else", context_.workingDirectory);
        EXPECT_EQ(std::vector<LONG>(folders.size(), -7), statuses_) << "the status array is not written";
        return result;
    }

    TempFolder temp_;
    std::string project_;
    ProviderContext context_{"cvs"};
    Recorder recorder_;
    std::vector<LONG> statuses_;
};

TEST_F(PopulateList, FolderIsReplacedByItsFilesInKeyOrder) {
    EXPECT_EQ(SCC_OK, Populate({project_}));
    EXPECT_EQ((std::vector<Call>{{false, 1, project_},
                                 {true, 1, project_ + "/Main.cpp"},
                                 {true, 1, project_ + "/Sub/Util.h"}}),
              recorder_.calls);
}

// An Entries line whose name is longer than the IDE's path buffers (here 100 KB) never reaches the
// callback; the files around it do, and a warning line says what was left out.
TEST_F(PopulateList, ANameLongerThanTheIdeHoldsIsLeftOutWithAWarning) {
    const std::string longName(100 * 1024, 'n');
    const std::string longest(SCC_MAX_PATH - 1 - project_.size() - 1, 'k'); // the longest path it holds
    WriteEntries(project_, FileLine("Main.cpp") + FileLine(longName) + FileLine(longest) + "D/Sub////\n");
    std::vector<std::string> lines;
    std::vector<LONG> kinds;
    static std::vector<std::string>* seenLines;
    static std::vector<LONG>* seenKinds;
    seenLines = &lines;
    seenKinds = &kinds;
    context_.textOutCallback = [](LPSTR text, LONG kind) -> LONG {
        seenLines->push_back(text);
        seenKinds->push_back(kind);
        return SCC_MSG_RTN_OK;
    };
    EXPECT_EQ(SCC_OK, Populate({project_}));
    EXPECT_EQ((std::vector<Call>{{false, 1, project_},
                                 {true, 1, project_ + "/" + longest},
                                 {true, 1, project_ + "/Main.cpp"},
                                 {true, 1, project_ + "/Sub/Util.h"}}),
              recorder_.calls);
    for (const Call& call : recorder_.calls)
        EXPECT_LT(call.path.size(), static_cast<std::size_t>(SCC_MAX_PATH));
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(SCC_MSG_WARNING, kinds[0]);
    EXPECT_EQ("A file of " + project_ + "/ is left out of the list: its path of " +
                  std::to_string(project_.size() + 1 + longName.size()) +
                  " characters is longer than the IDE holds (" + longName.substr(0, 60) + "...)",
              lines[0]);
}

TEST_F(PopulateList, FilesAreLeftAlone) {
    // Without the folder bit nothing is called, whatever the names are.
    EXPECT_EQ(SCC_OK, Populate({project_ + "/Main.cpp", project_}, 0));
    EXPECT_EQ(SCC_OK, Populate({project_}, 0x2 | 0x100));
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(PopulateList, EveryCommandIsTreatedAlike) {
    for (enum SCCCOMMAND command :
         {SCC_COMMAND_GET, SCC_COMMAND_CHECKOUT, SCC_COMMAND_CHECKIN, SCC_COMMAND_REMOVE}) {
        recorder_.calls.clear();
        EXPECT_EQ(SCC_OK, Populate({project_}, SCC_PL_DIR, command));
        EXPECT_EQ(3u, recorder_.calls.size()) << command;
    }
}

TEST_F(PopulateList, NothingOnDiskChanges) {
    EXPECT_EQ(SCC_OK, Populate({project_}, SCC_PL_DIR, SCC_COMMAND_GET));
    EXPECT_EQ("main", ReadWholeFile(project_ + "/Main.cpp"));
    EXPECT_EQ("util", ReadWholeFile(project_ + "/Sub/Util.h"));
    EXPECT_EQ(0644, wctest::ModeOf(project_ + "/Main.cpp"));
    EXPECT_EQ(0444, wctest::ModeOf(project_ + "/Sub/Util.h"));
}

TEST_F(PopulateList, CallbackStops) {
    struct Case {
        int stopAt;
        std::size_t calls;
    };
    // Stop at the folder itself, at the first file, at the second file.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        recorder_ = Recorder();
        recorder_.stopAt = c.stopAt;
        EXPECT_EQ(SCC_E_NONSPECIFICERROR, Populate({project_, project_})) << c.stopAt;
        EXPECT_EQ(c.calls, recorder_.calls.size()) << c.stopAt;
    }
}

TEST_F(PopulateList, TwoFoldersEachHandledCompletelyInOrder) {
    const std::string other = temp_.Sub("Other");
    WriteEntries(other, FileLine("B.txt") + FileLine("a.txt"));
    EXPECT_EQ(SCC_OK, Populate({other, project_}));
    EXPECT_EQ((std::vector<Call>{{false, 1, other},
                                 {true, 1, other + "/a.txt"},
                                 {true, 1, other + "/B.txt"},
                                 {false, 1, project_},
                                 {true, 1, project_ + "/Main.cpp"},
                                 {true, 1, project_ + "/Sub/Util.h"}}),
              recorder_.calls);
}

TEST_F(PopulateList, FolderWithoutEntriesIsOnlyDropped) {
    const std::string plain = temp_.Sub("plain");
    wctest::MakeFolders(plain);
    EXPECT_EQ(SCC_OK, Populate({plain, temp_.Sub("missing")}));
    EXPECT_EQ((std::vector<Call>{{false, 1, plain}, {false, 1, temp_.Sub("missing")}}), recorder_.calls);
}

TEST_F(PopulateList, FolderWithTrailingSeparatorIsJoinedWithOne) {
    EXPECT_EQ(SCC_OK, Populate({project_ + "/"}));
    EXPECT_EQ((std::vector<Call>{{false, 1, project_ + "/"},
                                 {true, 1, project_ + "/Main.cpp"},
                                 {true, 1, project_ + "/Sub/Util.h"}}),
              recorder_.calls);
}

TEST_F(PopulateList, ReportedPathsAreThoseTheStatusQueryAnswers) {
    // The paths handed to the IDE, asked back with the project as working folder, are controlled.
    EXPECT_EQ(SCC_OK, Populate({project_ + "/"}));
    context_.workingDirectory = project_;
    for (const Call& call : recorder_.calls) {
        if (!call.add) continue;
        LPCSTR name = call.path.c_str();
        LONG status = -7;
        EXPECT_EQ(SCC_OK, SccQueryInfo(&context_, 1, &name, &status));
        EXPECT_NE(0, status & SCC_STATUS_CONTROLLED) << call.path;
    }
    context_.workingDirectory = "/somewhere/else";
}

TEST_F(PopulateList, BadArguments) {
    LPCSTR name = project_.c_str();
    LONG status = 0;
    EXPECT_EQ(SCC_E_NONSPECIFICERROR,
              SccPopulateList(&context_, SCC_COMMAND_GET, 1, &name, nullptr, nullptr, &status, SCC_PL_DIR));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccPopulateList(&context_, SCC_COMMAND_GET, 1, nullptr, &Record,
                                                      &recorder_, &status, SCC_PL_DIR));
    EXPECT_EQ(SCC_OK, SccPopulateList(&context_, SCC_COMMAND_GET, 0, nullptr, &Record, &recorder_, nullptr,
                                      SCC_PL_DIR));
    EXPECT_TRUE(recorder_.calls.empty());
    EXPECT_EQ("/somewhere/else", context_.workingDirectory);
}

} // namespace
