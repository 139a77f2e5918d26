// Binding a context to a project and unbinding it, end to end through the exports: a real repository
// made by `cvs init`, the real client behind the wrapper, and the fake client where a test must see
// exactly what ran (or that nothing did).
#include "fixtures/ide_support.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include "context/library.h"
#include "context/provider_context.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using corvanetest::Exists;
using corvanetest::IsHiddenFolder;
using corvanetest::ReadFile;
using corvanetest::WriteFile;

namespace {

// Every file and folder below `folder`, relative, sorted.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        names.push_back(fs::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

LONG OtherTextOut(LPSTR, LONG) {
    return SCC_MSG_RTN_OK;
}

class ProjectTest : public corvanetest::IdeTest {
  protected:
    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }

    // SccOpenProject with the IDE's auxiliary-path buffer of this test; every call is checked for
    // descriptors left open.
    SCCRTN OpenWith(const std::string& module, const std::string& folder, LONG flags, char* aux,
                    LPTEXTOUTPROC textOut = &corvanetest::RecordTextOut) {
        char user[SCC_USER_SIZE] = "tester";
        const int before = CountOpenDescriptors();
        const SCCRTN result =
            SccOpenProject(context_, nullptr, user, module.c_str(), folder.c_str(), aux, "", textOut, flags);
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccOpenProject";
        return result;
    }
    SCCRTN OpenCounted(const std::string& module, const std::string& folder, LONG flags) {
        char aux[SCC_PRJPATH_SIZE] = "";
        return OpenWith(module, folder, flags, aux);
    }
    SCCRTN CloseCounted() {
        const int before = CountOpenDescriptors();
        const SCCRTN result = Close();
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccCloseProject";
        return result;
    }

    // A folder that is a working copy of `module`, made by an open with the create flag and a close.
    std::string MakeWorkingCopy(const std::string& module) {
        const std::string folder = workDir_ + "/" + module;
        fs::create_directories(folder);
        EXPECT_EQ(SCC_OK, OpenCounted(module, folder, SCC_OP_CREATEIFNEW));
        EXPECT_EQ(SCC_OK, CloseCounted());
        return folder;
    }

    // Switches the context to the fake client, recording its runs into the returned file.
    std::string UseRecordingFakeClient() {
        WriteSettings(corvanetest::FakeCvs(), repository_);
        Initialize();
        const std::string record = scratch_.Sub("runs.txt");
        fakeEnvironment_.Set("FAKE_CVS_RECORD", record);
        return record;
    }

    const std::vector<platform::ui::Request>& Shown() { return platform::ui::Headless::Instance().History(); }

    FakeCvsEnvironment fakeEnvironment_;
};

// --- opening ------------------------------------------------------------------------------------

// The IDE may name the folder with or without its trailing separator.
class OpenNewFolder : public ProjectTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenNewFolder, CreatesTheModuleAndMakesTheFolderAWorkingCopy) {
    const std::string folder = workDir_ + "/App";
    WriteFile(folder + "/notes.txt", "local only\n");
    char aux[SCC_PRJPATH_SIZE] = "";

    ASSERT_EQ(SCC_OK, OpenWith("App", folder + GetParam(), SCC_OP_CREATEIFNEW, aux));

    // The module exists and holds no file: the import sent nothing.
    ASSERT_TRUE(fs::is_directory(repository_ + "/App"));
    EXPECT_TRUE(Listing(repository_ + "/App").empty());
    // The folder itself became the working copy, its administrative folder hidden.
    EXPECT_TRUE(IsHiddenFolder(folder + "/CVS"));
    EXPECT_EQ("App\n", ReadFile(folder + "/CVS/Repository"));
    EXPECT_EQ("local only\n", ReadFile(folder + "/notes.txt"));
    EXPECT_FALSE(Exists(workDir_ + "/CVS")); // nothing written beside it

    corvane::ProviderContext& c = Context();
    EXPECT_EQ("App", c.projectName);
    EXPECT_EQ(folder + "/", c.localProjectPath);
    EXPECT_EQ(folder + "/", c.workingDirectory);
    EXPECT_EQ(repository_, c.cvsRoot);
    EXPECT_EQ(repository_, std::string(aux)); // the root goes back to the IDE
    EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, OpenNewFolder, ::testing::Values("", "/"),
                         [](const auto& info) { return std::string(info.param[0] ? "Trailing" : "Plain"); });

TEST_F(ProjectTest, InitialImportRunsInTheFolderAndTheCheckoutInItsParent) {
    const std::string folder = workDir_ + "/App";
    fs::create_directories(folder);
    const std::string record = UseRecordingFakeClient();

    ASSERT_EQ(SCC_OK, OpenCounted("App", folder, SCC_OP_CREATEIFNEW));

    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ(folder, runs[0].folder);
    const std::vector<std::string> import = {corvanetest::FakeCvs(),
                                             "-z",
                                             "9",
                                             "-q",
                                             "-d",
                                             repository_,
                                             "import",
                                             "-I",
                                             "!",
                                             "-I",
                                             "CVS",
                                             "-I",
                                             "*",
                                             "-m",
                                             "Initial Import",
                                             "App",
                                             "Fernhold",
                                             "InitialImport"};
    EXPECT_EQ(import, runs[0].args);
    EXPECT_EQ(workDir_, runs[1].folder);
    // The files of a module that exists already arrive read-only: nobody checked them out.
    const std::vector<std::string> checkout = {
        corvanetest::FakeCvs(), "-z", "9", "-r", "-q", "-d", repository_, "checkout", "-R", "-N", "App"};
    EXPECT_EQ(checkout, runs[1].args);
    EXPECT_EQ(folder + "/", Context().workingDirectory);
}

TEST_F(ProjectTest, ExistingWorkingCopyOpensWithoutRunningTheClientAndLosesItsTemporaryFolders) {
    const std::string folder = MakeWorkingCopy("App");
    WriteFile(folder + "/corvane.tmp/App/left.txt", "left over\n");
    WriteFile(folder + "/CVS/corvane.tmp/App/copy.txt", "diff copy\n");
    WriteFile(folder + "/main.cpp", "int main() {}\n");
    const std::string record = UseRecordingFakeClient();

    EXPECT_EQ(SCC_OK, OpenCounted("App", folder, 0));

    EXPECT_FALSE(Exists(record)); // nothing ran
    EXPECT_FALSE(Exists(folder + "/corvane.tmp"));
    EXPECT_FALSE(Exists(folder + "/CVS/corvane.tmp"));
    EXPECT_TRUE(IsHiddenFolder(folder + "/CVS"));
    EXPECT_TRUE(Exists(folder + "/CVS/Entries"));
    EXPECT_EQ("int main() {}\n", ReadFile(folder + "/main.cpp"));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ProjectTest, FolderWithoutWorkingCopyAndWithoutCreateFlagIsUnknown) {
    const std::string folder = workDir_ + "/App";
    fs::create_directories(folder);
    const std::string record = UseRecordingFakeClient();

    EXPECT_EQ(SCC_E_UNKNOWNPROJECT, OpenCounted("App", folder, 0));

    EXPECT_FALSE(Exists(record));
    EXPECT_TRUE(Listing(folder).empty());
    EXPECT_TRUE(Shown().empty());
    // The fields are set all the same.
    EXPECT_EQ("App", Context().projectName);
    EXPECT_EQ(folder + "/", Context().localProjectPath);
    EXPECT_EQ(folder, Context().workingDirectory); // the IDE's form
}

// A `CVS` entry that is not a hidden folder belongs to someone else: the user is told, nothing runs.
struct ForeignEntry {
    const char* name;
    void (*make)(const std::string& path);
};

void PrintTo(const ForeignEntry& entry, std::ostream* out) {
    *out << entry.name;
}

class ForeignCvsEntry : public ProjectTest, public ::testing::WithParamInterface<ForeignEntry> {};

TEST_P(ForeignCvsEntry, IsReportedAndBlocksTheProject) {
    const std::string folder = workDir_ + "/App";
    fs::create_directories(folder);
    GetParam().make(folder + "/CVS");
    WriteFile(folder + "/corvane.tmp/x.txt", "left over\n");
    const std::string record = UseRecordingFakeClient();

    EXPECT_EQ(SCC_E_INITIALIZEFAILED, OpenCounted("App", folder, SCC_OP_CREATEIFNEW));

    EXPECT_FALSE(Exists(record));
    ASSERT_EQ(1u, Shown().size());
    const platform::ui::Request& box = Shown()[0];
    EXPECT_EQ(platform::ui::Request::Kind::MessageBox, box.kind);
    EXPECT_EQ("Please rename the folder named \"CVS\" under the project folder", box.text);
    EXPECT_EQ("Error", box.caption);
    EXPECT_EQ(0x30u, box.type);
    EXPECT_TRUE(Exists(folder + "/CVS")); // left as it was
    EXPECT_FALSE(Exists(folder + "/corvane.tmp"));
    EXPECT_EQ("App", Context().projectName);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignCvsEntry,
    ::testing::Values(ForeignEntry{"PlainFile", [](const std::string& p) { WriteFile(p, "not a folder\n"); }},
                      ForeignEntry{"VisibleFolder",
                                   [](const std::string& p) {
                                       fs::create_directories(p);
                                       WriteFile(p + "/Entries", "");
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectTest, RootComesFromTheIdeOrGoesBackToIt) {
    const std::string folder = MakeWorkingCopy("App");

    // A root given by the IDE replaces the context's.
    char aux[SCC_PRJPATH_SIZE] = ":local:/elsewhere/repo";
    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, aux));
    EXPECT_EQ(":local:/elsewhere/repo", Context().cvsRoot);
    EXPECT_EQ(":local:/elsewhere/repo", std::string(aux));
    EXPECT_EQ(SCC_OK, CloseCounted());
    EXPECT_EQ(repository_, Context().cvsRoot); // the close reloads the settings file's root

    // A root too short to be one is reloaded from the settings file before it goes back to the IDE.
    Context().cvsRoot = "ab";
    WriteSettings(corvanetest::Wrapper(), repository_ + "-other");
    char empty[SCC_PRJPATH_SIZE] = "";
    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, empty));
    EXPECT_EQ(repository_ + "-other", std::string(empty));

    // A root of three characters or more is kept; the settings file is not read.
    Context().cvsRoot = "xyz";
    char again[SCC_PRJPATH_SIZE] = "";
    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, again));
    EXPECT_EQ("xyz", std::string(again));
}

TEST_F(ProjectTest, LongRootIsCutToTheIdeBufferAndNothingPastItIsWritten) {
    const std::string folder = MakeWorkingCopy("App");
    const std::string longRoot = ":local:" + std::string(400, 'r');
    Context().cvsRoot = longRoot;
    // The IDE's buffer holds SCC_PRJPATH_LEN bytes; the bytes after it are a guard.
    std::vector<char> buffer(SCC_PRJPATH_LEN + 16, '#');
    buffer[0] = '\0';

    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, buffer.data()));

    EXPECT_EQ(longRoot.substr(0, SCC_PRJPATH_LEN - 1), std::string(buffer.data()));
    EXPECT_EQ('\0', buffer[SCC_PRJPATH_LEN - 1]);
    for (std::size_t i = SCC_PRJPATH_LEN; i < buffer.size(); ++i)
        EXPECT_EQ('#', buffer[i]) << i;
    EXPECT_EQ(longRoot, Context().cvsRoot); // the context keeps its whole root
}

TEST_F(ProjectTest, NullTextOutKeepsTheEarlierCallback) {
    const std::string folder = MakeWorkingCopy("App");
    char aux[SCC_PRJPATH_SIZE] = "";
    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, aux, &OtherTextOut));
    EXPECT_EQ(&OtherTextOut, Context().textOutCallback);
    EXPECT_EQ(SCC_OK, CloseCounted());
    char aux2[SCC_PRJPATH_SIZE] = "";
    EXPECT_EQ(SCC_OK, OpenWith("App", folder, 0, aux2, nullptr));
    EXPECT_EQ(&OtherTextOut, Context().textOutCallback);
}

TEST_F(ProjectTest, EmptyLocalPathTouchesNothingAndRunsNothing) {
    // Relative leftovers in the process's folder must not be taken for the project's.
    const std::string here = scratch_.Sub("here");
    WriteFile(here + "/corvane.tmp/keep.txt", "keep\n");
    WriteFile(here + "/CVS/corvane.tmp/keep.txt", "keep\n");
    const std::string previous = fs::current_path().string();
    fs::current_path(here);
    const std::string record = UseRecordingFakeClient();

    const SCCRTN result = OpenCounted("App", "", SCC_OP_CREATEIFNEW);
    fs::current_path(previous);

    EXPECT_EQ(SCC_E_UNKNOWNPROJECT, result);
    EXPECT_FALSE(Exists(record));
    EXPECT_TRUE(Exists(here + "/corvane.tmp/keep.txt"));
    EXPECT_TRUE(Exists(here + "/CVS/corvane.tmp/keep.txt"));
}

TEST_F(ProjectTest, MissingClientFailsTheOpenAndMakesNoWorkingCopy) {
    WriteSettings(scratch_.Sub("no-such-cvs"), repository_);
    Initialize();
    const std::string folder = workDir_ + "/App";
    fs::create_directories(folder);

    EXPECT_EQ(SCC_E_COULDNOTCREATEPROJECT, OpenCounted("App", folder, SCC_OP_CREATEIFNEW));
    ASSERT_FALSE(textOut_.texts.empty());
    EXPECT_NE(std::string::npos, textOut_.texts[0].find("could not be started")) << textOut_.texts[0];

    EXPECT_FALSE(Exists(folder + "/CVS"));
    EXPECT_FALSE(Exists(repository_ + "/App"));
    EXPECT_EQ(folder + "/", Context().workingDirectory);
    EXPECT_EQ("App", Context().projectName);
}

// --- closing ------------------------------------------------------------------------------------

TEST_F(ProjectTest, CloseRemovesTemporaryFoldersResetsTheFieldsAndMakesTheIdleFolder) {
    const std::string folder = MakeWorkingCopy("App");
    char aux[SCC_PRJPATH_SIZE] = ":local:/given/by/ide";
    ASSERT_EQ(SCC_OK, OpenWith("App", folder, 0, aux));
    WriteFile(folder + "/corvane.tmp/App/sub/a.txt", "fresh\n");
    fs::permissions(folder + "/corvane.tmp/App/sub/a.txt", fs::perms::owner_read);
    WriteFile(folder + "/CVS/corvane.tmp/App/b.txt", "diff copy\n");
    WriteFile(folder + "/main.cpp", "int main() {}\n");
    // The close finds the folders also when the stored path lacks its separator.
    Context().localProjectPath = folder;
    fs::remove(libraryDir_ + "temp"); // made by the close of MakeWorkingCopy
    Context().output.Append("kept", 4);

    EXPECT_EQ(SCC_OK, CloseCounted());

    EXPECT_FALSE(Exists(folder + "/corvane.tmp"));
    EXPECT_FALSE(Exists(folder + "/CVS/corvane.tmp"));
    EXPECT_TRUE(Exists(folder + "/CVS/Entries"));
    EXPECT_EQ("int main() {}\n", ReadFile(folder + "/main.cpp"));
    corvane::ProviderContext& c = Context();
    EXPECT_EQ("", c.projectName);
    EXPECT_EQ("", c.localProjectPath);
    EXPECT_EQ(libraryDir_ + "temp", c.workingDirectory);
    EXPECT_TRUE(fs::is_directory(libraryDir_ + "temp"));
    EXPECT_EQ(repository_, c.cvsRoot);
    EXPECT_EQ(&corvanetest::RecordTextOut, c.textOutCallback);
    EXPECT_EQ("kept", c.output.Text().substr(c.output.Text().size() - 4));

    // Opening again binds the context anew.
    EXPECT_EQ(SCC_OK, OpenCounted("App", folder, 0));
    EXPECT_EQ(folder, c.workingDirectory); // the IDE's form: nothing had to run
    EXPECT_EQ(folder + "/", c.localProjectPath);
}

TEST_F(ProjectTest, CloseWithoutAnOpenProjectDeletesNothing) {
    // What a careless close would take for its folders: the process's folder, or the file system's root.
    const std::string here = scratch_.Sub("here");
    WriteFile(here + "/corvane.tmp/keep.txt", "keep\n");
    WriteFile(here + "/CVS/corvane.tmp/keep.txt", "keep\n");
    const std::string previous = fs::current_path().string();
    fs::current_path(here);
    const bool rootHadGetFolder = Exists("/corvane.tmp");

    const SCCRTN first = CloseCounted();
    const SCCRTN second = CloseCounted();
    fs::current_path(previous);

    EXPECT_EQ(SCC_OK, first);
    EXPECT_EQ(SCC_OK, second);
    EXPECT_TRUE(Exists(here + "/corvane.tmp/keep.txt"));
    EXPECT_TRUE(Exists(here + "/CVS/corvane.tmp/keep.txt"));
    EXPECT_EQ(rootHadGetFolder, Exists("/corvane.tmp"));
    EXPECT_EQ(libraryDir_ + "temp", Context().workingDirectory);
    EXPECT_TRUE(fs::is_directory(libraryDir_ + "temp"));
}

TEST_F(ProjectTest, CloseGoesOnWhenTheIdleFolderCannotBeMade) {
    const std::string folder = MakeWorkingCopy("App");
    ASSERT_EQ(SCC_OK, OpenCounted("App", folder, 0));
    WriteFile(folder + "/corvane.tmp/a.txt", "fresh\n");
    // The library's folder is gone: neither the idle folder nor the settings file can be there.
    const std::string settings = corvane::settingsFilePath;
    corvane::UseLibraryFolder(scratch_.Sub("missing/provider"));
    corvane::UseUserFolders(userDir_ + "appdata", userDir_ + "temp");

    EXPECT_EQ(SCC_OK, CloseCounted());
    corvane::UseLibraryFolder(libraryDir_);
    corvane::UseUserFolders(userDir_ + "appdata", userDir_ + "temp");

    EXPECT_FALSE(Exists(folder + "/corvane.tmp"));
    EXPECT_FALSE(Exists(scratch_.Sub("missing")));
    // A library folder the user cannot write: the idle folder is the user's own temporary one.
    EXPECT_EQ(userDir_ + "temp/Corvane", Context().workingDirectory);
    EXPECT_TRUE(fs::is_directory(userDir_ + "temp/Corvane"));
    EXPECT_EQ("", Context().cvsRoot);
    EXPECT_EQ("", Context().projectName);
    EXPECT_EQ("", Context().localProjectPath);
}

} // namespace
