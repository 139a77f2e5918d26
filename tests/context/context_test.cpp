// Contexts created by SccInitialize in one process: settings read at creation, independent fields and
// output, one extension table.
#include "fixtures/ide_support.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "context/provider_context.h"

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
