// DeleteTree on real folders: read-only and hidden entries go, links go as links and what they point
// at stays exactly as it was.
#include "fixtures/ide_support.h"
#include "fixtures/test_support.h"

#include "platform/files.h"
#include "project/temp_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using corvane::DeleteTree;
using corvanetest::Exists;
using corvanetest::ReadFile;
using corvanetest::WriteFile;

namespace {

int ModeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

void MakeReadOnly(const std::string& path) {
    ASSERT_TRUE(platform::SetAttributes(path, platform::kAttrReadOnly));
}

// DeleteTree with the check that it leaves no descriptor open.
int CountedDeleteTree(const std::string& path) {
    const int before = CountOpenDescriptors();
    const int result = DeleteTree(path);
    EXPECT_EQ(before, CountOpenDescriptors());
    return result;
}

TEST(DeleteTree, MissingFolderGivesOneAndChangesNothing) {
    TempFolder scratch;
    WriteFile(scratch.Sub("other.txt"), "stays\n");
    EXPECT_EQ(1, CountedDeleteTree(scratch.Sub("missing")));
    EXPECT_EQ(1, CountedDeleteTree(scratch.Sub("missing/")));
    EXPECT_EQ("stays\n", ReadFile(scratch.Sub("other.txt")));
}

TEST(DeleteTree, EmptyFolderIsRemoved) {
    TempFolder scratch;
    fs::create_directories(scratch.Sub("empty"));
    EXPECT_EQ(0, CountedDeleteTree(scratch.Sub("empty")));
    EXPECT_FALSE(Exists(scratch.Sub("empty")));
}

// The same result with and without a trailing separator.
class DeleteTreeForms : public ::testing::TestWithParam<const char*> {};

TEST_P(DeleteTreeForms, RemovesReadOnlyAndHiddenEntriesAtEveryLevel) {
    TempFolder scratch;
    const std::string tree = scratch.Sub("corvane.tmp");
    WriteFile(tree + "/top.txt", "top\n");
    WriteFile(tree + "/.dotted", "hidden by name\n");
    WriteFile(tree + "/App/CVS/Entries", "/a.cpp/1.1///\n");
    WriteFile(tree + "/App/sub/deep/read-only.h", "read-only\n");
    MakeReadOnly(tree + "/App/sub/deep/read-only.h");
    ASSERT_TRUE(platform::SetAttributes(tree + "/App/CVS", platform::kAttrHidden));
    // A read-only, hidden folder holding a read-only file.
    ASSERT_TRUE(
        platform::SetAttributes(tree + "/App/sub/deep", platform::kAttrReadOnly | platform::kAttrHidden));
    MakeReadOnly(tree + "/App/sub");
    MakeReadOnly(tree + "/top.txt");
    WriteFile(scratch.Sub("beside.txt"), "beside\n");

    EXPECT_EQ(0, CountedDeleteTree(tree + GetParam()));

    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ("beside\n", ReadFile(scratch.Sub("beside.txt")));
}

INSTANTIATE_TEST_SUITE_P(Forms, DeleteTreeForms, ::testing::Values("", "/"),
                         [](const auto& info) { return std::string(info.param[0] ? "Trailing" : "Plain"); });

TEST(DeleteTree, LinksAreRemovedAsLinksAndTheirTargetsStayUntouched) {
    TempFolder scratch;
    // Outside the tree: a read-only folder with a read-only file and a subfolder.
    const std::string outside = scratch.Sub("outside");
    WriteFile(outside + "/precious.txt", "precious\n");
    WriteFile(outside + "/inner/more.txt", "more\n");
    WriteFile(scratch.Sub("lonely.txt"), "lonely\n");
    MakeReadOnly(outside + "/precious.txt");
    MakeReadOnly(scratch.Sub("lonely.txt"));
    MakeReadOnly(outside + "/inner");
    MakeReadOnly(outside);
    const int outsideMode = ModeOf(outside);
    const int innerMode = ModeOf(outside + "/inner");
    const int preciousMode = ModeOf(outside + "/precious.txt");
    const int lonelyMode = ModeOf(scratch.Sub("lonely.txt"));

    const std::string tree = scratch.Sub("tree");
    WriteFile(tree + "/own.txt", "own\n");
    fs::create_directories(tree + "/sub");
    fs::create_symlink(outside, tree + "/to-folder");
    fs::create_symlink(outside, tree + "/sub/to-folder-deeper");
    fs::create_symlink(scratch.Sub("lonely.txt"), tree + "/to-file");
    fs::create_symlink(scratch.Sub("nowhere"), tree + "/dangling");

    EXPECT_EQ(0, CountedDeleteTree(tree));

    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ("precious\n", ReadFile(outside + "/precious.txt"));
    EXPECT_EQ("more\n", ReadFile(outside + "/inner/more.txt"));
    EXPECT_EQ("lonely\n", ReadFile(scratch.Sub("lonely.txt")));
    EXPECT_EQ(outsideMode, ModeOf(outside));
    EXPECT_EQ(innerMode, ModeOf(outside + "/inner"));
    EXPECT_EQ(preciousMode, ModeOf(outside + "/precious.txt"));
    EXPECT_EQ(lonelyMode, ModeOf(scratch.Sub("lonely.txt")));
}

TEST(DeleteTree, FolderThatIsALinkLosesOnlyTheLink) {
    TempFolder scratch;
    const std::string outside = scratch.Sub("outside");
    WriteFile(outside + "/precious.txt", "precious\n");
    fs::create_symlink(outside, scratch.Sub("corvane.tmp"));

    EXPECT_EQ(0, CountedDeleteTree(scratch.Sub("corvane.tmp/")));

    EXPECT_FALSE(Exists(scratch.Sub("corvane.tmp")));
    EXPECT_EQ("precious\n", ReadFile(outside + "/precious.txt"));
}

TEST(ParentFolder, SkipsTheTrailingSeparator) {
    EXPECT_EQ("/w", corvane::ParentFolder("/w/App/"));
    EXPECT_EQ("/w", corvane::ParentFolder("/w/App"));
    EXPECT_EQ("/", corvane::ParentFolder("/App/"));
    EXPECT_EQ("", corvane::ParentFolder("/"));
    EXPECT_EQ("", corvane::ParentFolder("App"));
    EXPECT_EQ("", corvane::ParentFolder(""));
}

} // namespace
