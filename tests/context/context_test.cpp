// Contexts created by SccInitialize in one process: settings read at creation, independent fields and
// output, one extension table.
#include "fixtures/ide_support.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "context/provider_context.h"
#include "fixtures/process_support.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using corvane::ContextOf;
using corvanetest::IdeTest;
using corvanetest::WriteFile;

class ContextTest : public IdeTest {};

TEST_F(ContextTest, ReadsClientAndRootFromSettings) {
    WriteFile(libraryDir_ + "config.ini", "[Cvs]\nCvscmd=/opt/cvs\nCvsroot=:local:/srv/cvs\n");
    Initialize();
    corvane::ProviderContext& c = *ContextOf(context_);
    EXPECT_EQ("/opt/cvs", c.cvsExecutable);
    EXPECT_EQ(":local:/srv/cvs", c.cvsRoot);
    EXPECT_EQ(9, c.compressionLevel);
    EXPECT_TRUE(c.writableCheckout);
    EXPECT_FALSE(c.encryptCommunication);
    EXPECT_TRUE(c.projectName.empty());
    EXPECT_TRUE(c.workingDirectory.empty());
    EXPECT_EQ(nullptr, c.textOutCallback);
}

TEST_F(ContextTest, NoSettingsFileGivesEmptyClientAndRoot) {
    std::remove((libraryDir_ + "config.ini").c_str());
    Initialize();
    EXPECT_EQ("", ContextOf(context_)->cvsExecutable);
    EXPECT_EQ("", ContextOf(context_)->cvsRoot);
}

TEST_F(ContextTest, ConnectionOptionsTakeEffectOnlyWhenSaved) {
    WriteFile(libraryDir_ + "config.ini", "[CVS]\nCVSCMD=/x\nCompressionlevel=3\nIsEncryptCommun=1\n");
    Initialize();
    EXPECT_EQ(3, ContextOf(context_)->compressionLevel);
    EXPECT_TRUE(ContextOf(context_)->encryptCommunication);
    EXPECT_EQ("\"/x\" -z 3 -x -q  update -d  ", ContextOf(context_)->CommandLine(" update -d "));
}

TEST_F(ContextTest, TwoContextsShareOneTableButNothingElse) {
    void* second = nullptr;
    char name[SCC_NAME_SIZE];
    LONG caps = 0, a = 0, b = 0;
    ASSERT_EQ(SCC_OK, SccInitialize(&second, nullptr, "t", name, &caps, nullptr, &a, &b));
    ContextOf(context_)->projectName = "one";
    ContextOf(context_)->output.Append("first");
    EXPECT_EQ("", ContextOf(second)->projectName);
    EXPECT_EQ("", ContextOf(second)->output.Text());
    corvanetest::SetFileTypeRule("zz", "TEXT");
    // Creating another context seeds nothing new into a non-empty table.
    EXPECT_EQ(27u, corvane::CopyFileTypes().size());
    SccUninitialize(second);
}

TEST_F(ContextTest, CheckinWithoutProjectCallsNoTextOut) {
    LPSTR files[1] = {nullptr};
    std::string path = workDir_ + "/a.txt";
    files[0] = path.data();
    SccCheckin(context_, nullptr, 1, files, "comment", 0, nullptr);
    EXPECT_TRUE(textOut_.texts.empty());
}

namespace {

// Text-out calls with the moment and the thread of each.
struct TimedLine {
    std::string text;
    LONG type;
    std::chrono::steady_clock::time_point at;
    std::thread::id thread;
};
std::vector<TimedLine>* timedLines = nullptr;

LONG RecordTimedTextOut(LPSTR text, LONG type) {
    if (timedLines != nullptr)
        timedLines->push_back({text, type, std::chrono::steady_clock::now(), std::this_thread::get_id()});
    return SCC_MSG_RTN_OK;
}

} // namespace

// A client that works for a while (a line every 50 ms, two seconds in all): its lines reach the IDE's
// text-out while it runs, not when it has ended, each as one information line of its own, on the thread
// that made the call.
TEST_F(ContextTest, AnOperationsRunShowsEachLineInTextOutWhileTheClientRuns) {
    FakeCvsEnvironment fake;
    fake.Set("FAKE_CVS_LINES", "40:50");
    corvane::ProviderContext& c = *ContextOf(context_);
    c.cvsExecutable = corvanetest::FakeCvs();
    c.workingDirectory = scratch_.path();
    c.textOutCallback = &RecordTimedTextOut;
    std::vector<TimedLine> lines;
    timedLines = &lines;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, c.Update(std::string()));
    const auto end = std::chrono::steady_clock::now();
    timedLines = nullptr;

    ASSERT_EQ(40u, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ("line " + std::to_string(i + 1), lines[i].text);
        EXPECT_EQ(SCC_MSG_INFO, lines[i].type);
        EXPECT_EQ(std::this_thread::get_id(), lines[i].thread);
    }
    // The client sleeps 39 times 50 ms after its first line: however slow the machine, the first line
    // arrives well before the run ends when it is shown as it comes, and with the last when it is not.
    EXPECT_GE(end - start, std::chrono::milliseconds(1900));
    EXPECT_GE(end - lines.front().at, std::chrono::milliseconds(1000))
        << "the first line arrived "
        << std::chrono::duration_cast<std::chrono::milliseconds>(end - lines.front().at).count()
        << " ms before the run ended";
    // The captured output still holds all of it.
    EXPECT_NE(std::string::npos, c.output.Text().find("line 1\r\nline 2\r\n"));
    EXPECT_NE(std::string::npos, c.output.Text().find("line 40\r\n"));
}

// Without a text-out function the same run shows nothing and still captures its output.
TEST_F(ContextTest, AnOperationsRunWithoutTextOutCapturesItsOutput) {
    FakeCvsEnvironment fake;
    fake.Set("FAKE_CVS_OUTPUT", "U a.c\n");
    corvane::ProviderContext& c = *ContextOf(context_);
    c.cvsExecutable = corvanetest::FakeCvs();
    c.workingDirectory = scratch_.path();
    ASSERT_EQ(nullptr, c.textOutCallback);
    EXPECT_EQ(0, c.Update(std::string()));
    EXPECT_EQ("U a.c\n", c.output.Text());
}
