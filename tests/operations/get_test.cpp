// Get latest through SccGet, end to end: a project opened on a real repository, files committed by
// another user's working copy, the real client behind the wrapper; the fake client where a test must see
// the exact command line or that nothing ran.
#include "fixtures/ide_support.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include "context/provider_context.h"
#include "platform/files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using corvanetest::Exists;
using corvanetest::IsHiddenFolder;
using corvanetest::IsReadOnly;
using corvanetest::ReadFile;
using corvanetest::ShellQuote;
using corvanetest::WriteFile;

namespace {

// The names in `folder`, sorted.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class GetFixture : public corvanetest::IdeTest {
  protected:
    void SetUp() override {
        IdeTest::SetUp();
        if (HasFatalFailure()) return;
        home_ = workDir_ + "/App";
        fs::create_directories(home_);
        ASSERT_EQ(SCC_OK, Open("App", home_));
        ASSERT_TRUE(IsHiddenFolder(home_ + "/CVS"));

        other_ = OtherCheckout("App");
        WriteFile(other_ + "/a.cpp", "a1\n");
        WriteFile(other_ + "/sub/b.h", "b1\n");
        WriteFile(other_ + "/sub/deep/c.txt", "c1\n");
        ASSERT_EQ(0, Cvs(other_, "add a.cpp sub"));
        ASSERT_EQ(0, Cvs(other_ + "/sub", "add b.h deep"));
        ASSERT_EQ(0, Cvs(other_ + "/sub/deep", "add c.txt"));
        ASSERT_EQ(0, Cvs(other_, "commit -m first"));
        // Our working copy catches up through the wrapper, so that its new CVS folders are hidden.
        ASSERT_EQ(0, corvanetest::Shell("cd " + ShellQuote(home_) + " && " + corvanetest::Wrapper() +
                                        " -q -d " + ShellQuote(root_) + " update -d"));
        ASSERT_EQ("b1\n", ReadFile(home_ + "/sub/b.h"));
    }

    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }

    // SccGet of full paths, checked for descriptors left open.
    SCCRTN Get(const std::vector<std::string>& paths, LONG options) {
        std::vector<LPCSTR> names = Names(paths);
        const int before = CountOpenDescriptors();
        const SCCRTN result =
            SccGet(context_, nullptr, static_cast<LONG>(names.size()), names.data(), options, nullptr);
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccGet";
        return result;
    }

    // A last-write time well away from the one the Entries hold: the file counts as edited.
    static void MarkEdited(const std::string& path) {
        fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
    }

    // Another user changes `file` (relative) to `text` and commits it.
    void OtherCommits(const std::string& file, const std::string& text) {
        WriteFile(other_ + "/" + file, text);
        ASSERT_EQ(0, Cvs(other_, "commit -m change " + ShellQuote(file)));
    }
    void OtherAdds(const std::string& file, const std::string& text) {
        WriteFile(other_ + "/" + file, text);
        const fs::path path(file);
        ASSERT_EQ(
            0, Cvs((fs::path(other_) / path.parent_path()).string(), "add " + ShellQuote(path.filename())));
        ASSERT_EQ(0, Cvs(other_, "commit -m add " + ShellQuote(file)));
    }

    // The same project reopened on a context that runs the fake client, recording into the returned file.
    std::string ReopenWithRecordingFakeClient() {
        WriteSettings(corvanetest::FakeCvs(), repository_);
        Initialize();
        EXPECT_EQ(SCC_OK, Open("App", home_, 0)); // a working copy already: nothing runs
        const std::string record = scratch_.Sub("runs.txt");
        fake_.Set("FAKE_CVS_RECORD", record);
        return record;
    }

    std::string home_;  // the working folder, without its separator
    std::string other_; // another user's working copy of the module
    FakeCvsEnvironment fake_;
};

// --- files --------------------------------------------------------------------------------------

// The end-to-end cases run on every root kind; the cases that run the fake client or no client
// at all are the local root's.
class GetTest : public corvanetest::OnEveryRoot<GetFixture> {};
class GetLocalTest : public GetFixture {};

TEST_P(GetTest, FileMissingLocallyIsFetched) {
    fs::remove(home_ + "/a.cpp");
    EXPECT_EQ(SCC_OK, Get({home_ + "/a.cpp"}, 0));
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
    // What Get writes is read-only: the user has not checked it out.
    EXPECT_TRUE(IsReadOnly(home_ + "/a.cpp"));
}

TEST_P(GetTest, FilesChangedByAnotherUserReplaceTheLocalCopiesWithoutMerging) {
    WriteFile(home_ + "/a.cpp", "a1\nlocal edit\n");
    fs::permissions(home_ + "/sub/b.h",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OtherCommits("a.cpp", "a2\n");
    OtherCommits("sub/b.h", "b2\n");

    EXPECT_EQ(SCC_OK, Get({home_ + "/a.cpp", home_ + "/sub/b.h"}, 0));

    EXPECT_EQ("a2\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_EQ("b2\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_TRUE(IsReadOnly(home_ + "/sub/b.h"));
    // The replaced copy with the user's edit is kept where the client keeps one, and the IDE is told.
    EXPECT_EQ("a1\nlocal edit\n", ReadFile(home_ + "/.#a.cpp.1.1.kept"));
    EXPECT_FALSE(Exists(home_ + "/.#b.h.1.1.kept"));
    EXPECT_FALSE(Exists(home_ + "/sub/.#b.h.1.1.kept")) << "an unchanged copy is not kept";
    ASSERT_FALSE(textOut_.texts.empty());
    EXPECT_NE(std::string::npos, textOut_.texts.back().find(".#a.cpp.1.1.kept")) << textOut_.texts.back();
    EXPECT_EQ("c1\n", ReadFile(home_ + "/sub/deep/c.txt"));
    EXPECT_EQ(home_ + "/", Context().workingDirectory);
}

TEST_F(GetLocalTest, FileGetRunsOneUpdateWithTheRelativeNamesAndMovesNoUnmodifiedFile) {
    WriteFile(home_ + "/my file.txt", "spaced\n");
    fs::permissions(home_ + "/a.cpp", fs::perms::owner_read);
    const std::string record = ReopenWithRecordingFakeClient();

    // The fake client writes nothing back: the file it does not know stays as it was, not controlled.
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED,
              Get({home_ + "/a.cpp", home_ + "/sub/b.h", home_ + "/my file.txt"}, SCC_GET_RECURSIVE));

    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(home_, runs[0].folder);
    const std::vector<std::string> expected = {
        corvanetest::FakeCvs(), "-z", "9", "-r", "-q", "-d", repository_, "update", "-d", "a.cpp", "sub/b.h",
        "my file.txt"};
    EXPECT_EQ(expected, runs[0].args);
    // The unmodified files were left to the client as they were, read-only or not.
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_TRUE(IsReadOnly(home_ + "/a.cpp"));
    EXPECT_EQ("b1\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_EQ("spaced\n", ReadFile(home_ + "/my file.txt"));
    EXPECT_FALSE(Exists(home_ + "/a.cpp.corvane-get"));
    EXPECT_TRUE(Exists(home_ + "/sub/deep/c.txt"));
}

// A Get of files that are current changes nothing on disk: no file's contents, times or attributes.
TEST_P(GetTest, GetOfCurrentFilesAndFoldersWritesNothing) {
    fs::permissions(home_ + "/sub/b.h", fs::perms::owner_read);
    const std::vector<std::string> files = {home_ + "/a.cpp", home_ + "/sub/b.h", home_ + "/sub/deep/c.txt"};
    struct Seen {
        std::string bytes;
        struct stat st;
    };
    auto look = [&] {
        std::vector<Seen> seen(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            seen[i].bytes = ReadFile(files[i]);
            EXPECT_EQ(0, stat(files[i].c_str(), &seen[i].st));
        }
        return seen;
    };
    const std::vector<Seen> before = look();

    EXPECT_EQ(SCC_OK, Get(files, 0));
    EXPECT_EQ(SCC_OK, Get({home_ + "/sub"}, SCC_GET_ALL));

    const std::vector<Seen> after = look();
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(before[i].bytes, after[i].bytes);
        EXPECT_EQ(before[i].st.st_mode, after[i].st.st_mode);
        EXPECT_EQ(before[i].st.st_ino, after[i].st.st_ino) << "the file was replaced";
        EXPECT_EQ(before[i].st.st_mtim.tv_sec, after[i].st.st_mtim.tv_sec);
        EXPECT_EQ(before[i].st.st_mtim.tv_nsec, after[i].st.st_mtim.tv_nsec);
        EXPECT_EQ(before[i].st.st_ctim.tv_nsec, after[i].st.st_ctim.tv_nsec) << "its attributes were written";
    }
}

// A file added and never committed (its commit was refused, say) has no repository copy: Get and
// Undo leave it as it is, still added, and say so.
TEST_P(GetTest, AnAddedFileNeverCommittedKeepsItsAddThroughGetAndUndo) {
    WriteFile(home_ + "/new.txt", "mine, added\n");
    ASSERT_EQ(0, Cvs(home_, "add new.txt"));
    auto expectStillAdded = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ("mine, added\n", ReadFile(home_ + "/new.txt"));
        EXPECT_NE(std::string::npos, ReadFile(home_ + "/CVS/Entries").find("/new.txt/0/"));
        bool said = false;
        for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
            said = said || (textOut_.texts[i].find("new.txt is added but has never been committed") !=
                                std::string::npos &&
                            textOut_.types[i] == SCC_MSG_WARNING);
        EXPECT_TRUE(said) << ::testing::PrintToString(textOut_.texts);
        textOut_.texts.clear();
        textOut_.types.clear();
    };

    OtherCommits("a.cpp", "a2\n");
    EXPECT_EQ(SCC_OK, Get({home_ + "/new.txt", home_ + "/a.cpp"}, 0));
    EXPECT_EQ("a2\n", ReadFile(home_ + "/a.cpp")) << "the other file of the call was brought";
    expectStillAdded("Get");

    const std::vector<std::string> undone = {home_ + "/new.txt"};
    std::vector<LPCSTR> names = Names(undone);
    // The undo cannot take the add back without dropping it: it answers that it did not undo.
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccUncheckout(context_, nullptr, 1, names.data(), 0, nullptr));
    expectStillAdded("Undo");
}

// --- folders ------------------------------------------------------------------------------------

struct FolderForm {
    const char* name;
    const char* suffix; // appended to the folder's path
    LONG options;
};

void PrintTo(const FolderForm& form, std::ostream* out) {
    *out << form.name;
}

class GetSubfolder : public corvanetest::OnEveryRootWith<GetFixture, FolderForm> {};

// The copy an undo keeps is never one the client writes: a later merge of the same file by the client
// writes its own ".#a.cpp.1.1" beside it, and a name the user has is never taken.
TEST_P(GetTest, AKeptCopyOutlivesTheClientsOwnMergeCopy) {
    WriteFile(home_ + "/.#a.cpp.1.1.kept", "a file of the user's\n");
    WriteFile(home_ + "/a.cpp", "a1\nfirst edits\n");
    MarkEdited(home_ + "/a.cpp");
    const std::vector<std::string> undone = {home_ + "/a.cpp"};
    std::vector<LPCSTR> names = Names(undone);
    ASSERT_EQ(SCC_OK, SccUncheckout(context_, nullptr, 1, names.data(), 0, nullptr))
        << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_EQ("a1\nfirst edits\n", ReadFile(home_ + "/.#a.cpp.1.1.kept.2"));
    EXPECT_EQ("a file of the user's\n", ReadFile(home_ + "/.#a.cpp.1.1.kept"));

    // New edits, another user's revision, and the client merges them, keeping its own copy.
    OtherCommits("a.cpp", "a1 theirs\n");
    fs::permissions(home_ + "/a.cpp", fs::perms::owner_all);
    WriteFile(home_ + "/a.cpp", "a1\nsecond edits\n");
    MarkEdited(home_ + "/a.cpp");
    ASSERT_EQ(0, Cvs(home_, "update a.cpp"));
    EXPECT_EQ("a1\nsecond edits\n", ReadFile(home_ + "/.#a.cpp.1.1"));
    EXPECT_EQ("a1\nfirst edits\n", ReadFile(home_ + "/.#a.cpp.1.1.kept.2"));
}

TEST_P(GetSubfolder, IsUpdatedInPlaceKeepingWhatIsNotUnderControl) {
    WriteFile(home_ + "/sub/untracked.txt", "not under control\n");
    WriteFile(home_ + "/sub/deep/untracked-deep.txt", "not under control either\n");
    WriteFile(home_ + "/sub/b.h", "b1\nlocal edit\n");
    MarkEdited(home_ + "/sub/b.h");
    WriteFile(home_ + "/a.cpp", "a1\nlocal edit outside the folder\n");
    OtherCommits("sub/deep/c.txt", "c2\n");
    OtherAdds("sub/deep/new.txt", "new\n");

    EXPECT_EQ(SCC_OK, Get({home_ + "/sub" + Case().suffix}, Case().options));

    // The files that are not under control stay where they were ...
    EXPECT_EQ("not under control\n", ReadFile(home_ + "/sub/untracked.txt"));
    EXPECT_EQ("not under control either\n", ReadFile(home_ + "/sub/deep/untracked-deep.txt"));
    EXPECT_FALSE(Exists(home_ + "/sub.corvane-old"));
    // ... and the controlled ones are the repository's.
    EXPECT_EQ("b1\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_EQ("c2\n", ReadFile(home_ + "/sub/deep/c.txt"));
    EXPECT_EQ("new\n", ReadFile(home_ + "/sub/deep/new.txt"));
    EXPECT_TRUE(IsHiddenFolder(home_ + "/sub/CVS"));
    EXPECT_TRUE(IsHiddenFolder(home_ + "/sub/deep/CVS"));
    EXPECT_EQ("App/sub\n", ReadFile(home_ + "/sub/CVS/Repository"));
    // Only the folder asked for is replaced.
    EXPECT_EQ("a1\nlocal edit outside the folder\n", ReadFile(home_ + "/a.cpp"));
    // The folder was updated in place: nothing of a fresh checkout is left behind.
    EXPECT_FALSE(Exists(home_ + "/corvane.tmp"));
    // The replaced copy with the user's edit is kept beside the file.
    EXPECT_EQ("b1\nlocal edit\n", ReadFile(home_ + "/sub/.#b.h.1.1.kept"));
    EXPECT_EQ(home_ + "/", Context().workingDirectory);
    EXPECT_TRUE(Context().writableCheckout);
}

INSTANTIATE_TEST_SUITE_P(Forms, GetSubfolder,
                         ::testing::Combine(corvanetest::EveryRoot(),
                                            ::testing::Values(FolderForm{"All", "", SCC_GET_ALL},
                                                              FolderForm{"AllRecursiveTrailing", "/",
                                                                         SCC_GET_ALL | SCC_GET_RECURSIVE})),
                         corvanetest::RootAndCaseName<FolderForm>([](const FolderForm& form) {
                             return std::string(form.name);
                         }));

class GetWorkingFolder : public corvanetest::OnEveryRootWith<GetFixture, FolderForm> {};

TEST_P(GetWorkingFolder, IsUpdatedInPlaceAndLaterNamesAreIgnored) {
    OtherCommits("a.cpp", "a2\n");
    fs::permissions(home_ + "/a.cpp", fs::perms::owner_read);
    WriteFile(home_ + "/sub/untracked.txt", "not under control\n");

    EXPECT_EQ(SCC_OK, Get({home_ + Case().suffix, home_ + "/sub"}, Case().options));

    EXPECT_EQ("a2\n", ReadFile(home_ + "/a.cpp"));
    // Written read-only, and so is everything fetched after it.
    EXPECT_TRUE(IsReadOnly(home_ + "/a.cpp"));
    EXPECT_FALSE(Context().writableCheckout);
    // The working folder covers sub: the second name was not looked at.
    EXPECT_EQ("not under control\n", ReadFile(home_ + "/sub/untracked.txt"));
    EXPECT_FALSE(Exists(home_ + "/corvane.tmp"));
    EXPECT_FALSE(Exists(workDir_ + "/CVS")); // the parent did not become a working copy
    EXPECT_EQ(home_ + "/", Context().workingDirectory);

    fs::remove(home_ + "/sub/b.h");
    EXPECT_EQ(SCC_OK, Get({home_ + "/sub/b.h"}, 0));
    EXPECT_EQ("b1\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_TRUE(IsReadOnly(home_ + "/sub/b.h"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GetWorkingFolder,
    ::testing::Combine(corvanetest::EveryRoot(),
                       ::testing::Values(FolderForm{"Plain", "", SCC_GET_ALL},
                                         FolderForm{"Trailing", "/", SCC_GET_ALL | SCC_GET_RECURSIVE})),
    corvanetest::RootAndCaseName<FolderForm>([](const FolderForm& form) { return std::string(form.name); }));

TEST_P(GetTest, ASecondFolderGetWorksLikeTheFirst) {
    OtherCommits("sub/b.h", "b2\n");
    ASSERT_EQ(SCC_OK, Get({home_ + "/sub"}, SCC_GET_ALL));
    EXPECT_EQ("b2\n", ReadFile(home_ + "/sub/b.h"));
    WriteFile(home_ + "/sub/untracked.txt", "not under control\n");
    WriteFile(home_ + "/a.cpp", "a1\nlocal edit\n");
    OtherCommits("sub/b.h", "b3\n");

    EXPECT_EQ(SCC_OK, Get({home_ + "/sub"}, SCC_GET_ALL));

    EXPECT_EQ("b3\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_EQ("not under control\n", ReadFile(home_ + "/sub/untracked.txt"));
    EXPECT_EQ("a1\nlocal edit\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_FALSE(Exists(home_ + "/corvane.tmp"));
    EXPECT_EQ(home_ + "/", Context().workingDirectory);
    EXPECT_TRUE(Context().writableCheckout);
}

// A folder of the user's, not under control, where the repository now has a file of that name: the
// folder stays with everything in it, and the call says it is in the way; with changes of the user's
// in the asked folder, nothing of it changes.
TEST_P(GetTest, AFolderInTheWayIsReportedAndKept) {
    WriteFile(home_ + "/sub/docs/design.txt", "my design\n");
    OtherAdds("sub/docs", "a file of theirs\n");
    WriteFile(home_ + "/sub/b.h", "b1\nlocal edit\n");
    MarkEdited(home_ + "/sub/b.h");
    auto said = [&] {
        for (const std::string& text : textOut_.texts)
            if (text.find("move away `sub/docs'; it is in the way") != std::string::npos) return true;
        return false;
    };

    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get({home_ + "/sub"}, SCC_GET_ALL));
    EXPECT_EQ("my design\n", ReadFile(home_ + "/sub/docs/design.txt"));
    EXPECT_EQ("b1\nlocal edit\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_TRUE(said()) << ::testing::PrintToString(textOut_.texts);

    // Without changes of the user's the client runs, and stops at the folder or passes it by.
    fs::remove(home_ + "/sub/b.h");
    textOut_.texts.clear();
    textOut_.types.clear();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get({home_ + "/sub"}, SCC_GET_ALL));
    EXPECT_EQ("my design\n", ReadFile(home_ + "/sub/docs/design.txt"));
    EXPECT_TRUE(said()) << ::testing::PrintToString(textOut_.texts);
}

// A working copy on a branch stays on it: each folder keeps its sticky tag, its pending add and its
// pending removal, and gets the branch's revisions, not the trunk's.
TEST_P(GetTest, AFolderGetKeepsTheBranchAndThePendingAddsAndRemovals) {
    ASSERT_EQ(0, Cvs(other_, "tag -b br"));
    ASSERT_EQ(0, corvanetest::Shell("cd " + ShellQuote(home_) + " && " + corvanetest::Wrapper() + " -q -d " +
                                    ShellQuote(root_) + " update -r br"));
    OtherCommits("sub/b.h", "b2 on the trunk\n");
    WriteFile(home_ + "/sub/added.txt", "added on the branch\n");
    ASSERT_EQ(0, Cvs(home_ + "/sub", "add added.txt"));
    fs::remove(home_ + "/sub/deep/c.txt");
    ASSERT_EQ(0, Cvs(home_ + "/sub/deep", "remove c.txt"));

    EXPECT_EQ(SCC_OK, Get({home_ + "/sub"}, SCC_GET_ALL)) << ::testing::PrintToString(textOut_.texts);

    EXPECT_EQ("b1\n", ReadFile(home_ + "/sub/b.h")) << "the trunk's revision was written";
    EXPECT_EQ("Tbr\n", ReadFile(home_ + "/sub/CVS/Tag"));
    EXPECT_EQ("Tbr\n", ReadFile(home_ + "/sub/deep/CVS/Tag"));
    EXPECT_NE(std::string::npos, ReadFile(home_ + "/sub/CVS/Entries").find("/added.txt/0/"));
    EXPECT_EQ("added on the branch\n", ReadFile(home_ + "/sub/added.txt"));
    EXPECT_NE(std::string::npos, ReadFile(home_ + "/sub/deep/CVS/Entries").find("/c.txt/-1.1/"));
    EXPECT_FALSE(Exists(home_ + "/sub/deep/c.txt"));
}

TEST_P(GetTest, FolderGetMovesBackUnversionedFoldersAndLinksAsTheyWere) {
    const std::string outside = scratch_.Sub("outside");
    WriteFile(outside + "/target.txt", "outside the project\n");
    WriteFile(home_ + "/sub/notes/todo.txt", "a folder of my own\n");
    WriteFile(home_ + "/sub/deep/more/x.txt", "a folder of my own in a controlled one\n");
    fs::create_symlink(outside, home_ + "/sub/to-outside");
    fs::create_symlink(scratch_.Sub("nowhere"), home_ + "/sub/deep/dangling");
    // Something of the old administrative folder that the fresh one has no counterpart for.
    // Added to what the log already holds: over a client/server root the update of SetUp left deep's
    // folder line there.
    const std::string log = home_ + "/sub/CVS/Entries.Log";
    WriteFile(log, (Exists(log) ? ReadFile(log) : std::string()) + "A D/stale////\n");
    OtherCommits("sub/b.h", "b2\n");

    EXPECT_EQ(SCC_OK, Get({home_ + "/sub"}, SCC_GET_ALL)) << ::testing::PrintToString(textOut_.texts);

    EXPECT_EQ("b2\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_EQ("a folder of my own\n", ReadFile(home_ + "/sub/notes/todo.txt"));
    EXPECT_EQ("a folder of my own in a controlled one\n", ReadFile(home_ + "/sub/deep/more/x.txt"));
    EXPECT_EQ("c1\n", ReadFile(home_ + "/sub/deep/c.txt"));
    // The links came back as links; what they point at was not touched.
    ASSERT_TRUE(fs::is_symlink(home_ + "/sub/to-outside"));
    EXPECT_EQ(fs::path(outside), fs::read_symlink(home_ + "/sub/to-outside"));
    ASSERT_TRUE(fs::is_symlink(home_ + "/sub/deep/dangling"));
    EXPECT_EQ(fs::path(scratch_.Sub("nowhere")), fs::read_symlink(home_ + "/sub/deep/dangling"));
    EXPECT_EQ("outside the project\n", ReadFile(outside + "/target.txt"));
    EXPECT_EQ(std::vector<std::string>{"target.txt"}, Listing(outside));
    // The administrative folder is the fresh copy's alone.
    // (A client/server checkout leaves a log of its own there; the old one's line is not in it.)
    EXPECT_EQ(std::string::npos, ReadFile(log).find("stale"));
    EXPECT_TRUE(IsHiddenFolder(home_ + "/sub/CVS"));
    EXPECT_FALSE(Exists(home_ + "/sub.corvane-old"));
}

TEST_P(GetTest, FolderWithoutFreshCopyStaysInPlace) {
    WriteFile(home_ + "/local-only/notes.txt", "mine\n");
    EXPECT_EQ(SCC_OK, Get({home_ + "/local-only", home_ + "/sub"}, SCC_GET_ALL));
    EXPECT_EQ("mine\n", ReadFile(home_ + "/local-only/notes.txt"));
    EXPECT_TRUE(IsHiddenFolder(home_ + "/sub/CVS")); // the list went on after it
}

// --- refused names ------------------------------------------------------------------------------

struct OutsideCase {
    const char* name;
    LONG options;
    // The names, from the working folder (no separator) and a folder outside the project.
    std::vector<std::string> (*names)(const std::string& home, const std::string& outside);
};

void PrintTo(const OutsideCase& outsideCase, std::ostream* out) {
    *out << outsideCase.name;
}

class GetOutsideProject : public GetFixture, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(GetOutsideProject, IsRefusedBeforeAnythingIsTouchedOrRun) {
    const std::string outside = scratch_.Sub("outside");
    WriteFile(outside + "/x.txt", "outside\n");
    WriteFile(home_ + "x/y.txt", "sibling with the same prefix\n"); // ".../Appx/y.txt"
    WriteFile(home_ + "/sub/untracked.txt", "not under control\n");
    const std::string record = ReopenWithRecordingFakeClient();

    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get(GetParam().names(home_, outside), GetParam().options));

    EXPECT_FALSE(Exists(record)) << "the client ran";
    EXPECT_EQ("outside\n", ReadFile(outside + "/x.txt"));
    EXPECT_EQ("sibling with the same prefix\n", ReadFile(home_ + "x/y.txt"));
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_EQ("not under control\n", ReadFile(home_ + "/sub/untracked.txt"));
    EXPECT_FALSE(Exists(home_ + "/corvane.tmp"));
    // A folder Get hands back the working folder with its separator on every path; a file Get leaves it.
    EXPECT_EQ((GetParam().options & SCC_GET_ALL) != 0 ? home_ + "/" : home_, Context().workingDirectory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetOutsideProject,
    ::testing::Values(
        OutsideCase{"FileElsewhere", 0,
                    [](const std::string& h, const std::string& o) {
                        return std::vector<std::string>{h + "/a.cpp", o + "/x.txt"};
                    }},
        OutsideCase{"FileClimbingOut", 0,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "/a.cpp", h + "/../../outside/x.txt"};
                    }},
        OutsideCase{"FileInSiblingWithSamePrefix", 0,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "x/y.txt", h + "/a.cpp"};
                    }},
        OutsideCase{"FileThatIsTheWorkingFolder", 0,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "/a.cpp", h};
                    }},
        OutsideCase{"FolderElsewhere", SCC_GET_ALL,
                    [](const std::string& h, const std::string& o) {
                        return std::vector<std::string>{h + "/sub", o};
                    }},
        OutsideCase{"FolderClimbingOut", SCC_GET_ALL,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "/sub/..", h + "/sub"};
                    }},
        OutsideCase{"FolderSiblingWithSamePrefix", SCC_GET_ALL,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "x", h + "/sub"};
                    }},
        OutsideCase{"FolderParent", SCC_GET_ALL,
                    [](const std::string& h, const std::string&) {
                        return std::vector<std::string>{h + "/sub", fs::path(h).parent_path().string()};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(GetTest, NullNameIsRefused) {
    const std::string record = ReopenWithRecordingFakeClient();
    for (const LONG options : {LONG{0}, SCC_GET_ALL}) {
        LPCSTR names[] = {nullptr};
        EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccGet(context_, nullptr, 1, names, options, nullptr));
        EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccGet(context_, nullptr, 1, nullptr, options, nullptr));
    }
    EXPECT_FALSE(Exists(record));
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
}

TEST_P(GetTest, EmptyListDoesNothing) {
    const std::string record = ReopenWithRecordingFakeClient();
    EXPECT_EQ(SCC_OK, Get({}, 0));
    EXPECT_EQ(SCC_OK, Get({}, SCC_GET_ALL));
    EXPECT_FALSE(Exists(record));
    EXPECT_FALSE(Exists(home_ + "/corvane.tmp"));
}

// --- no client ----------------------------------------------------------------------------------

TEST_F(GetLocalTest, MissingClientLosesNoFile) {
    WriteSettings(scratch_.Sub("no-such-cvs"), repository_);
    Initialize();
    ASSERT_EQ(SCC_OK, Open("App", home_, 0));
    WriteFile(home_ + "/sub/untracked.txt", "not under control\n");

    // A folder Get fetches nothing, so the local folder stays as it is, and the call says why.
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get({home_ + "/sub"}, SCC_GET_ALL));
    ASSERT_FALSE(textOut_.texts.empty());
    EXPECT_NE(std::string::npos, textOut_.texts.back().find("could not be started")) << textOut_.texts.back();
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types.back());
    EXPECT_EQ("not under control\n", ReadFile(home_ + "/sub/untracked.txt"));
    EXPECT_EQ("b1\n", ReadFile(home_ + "/sub/b.h"));
    EXPECT_EQ(home_ + "/", Context().workingDirectory);

    // A file Get that cannot fetch a fresh copy puts the local one back, attributes and all, and says
    // that it failed.
    WriteFile(home_ + "/a.cpp", "local edit\n");
    ASSERT_TRUE(platform::SetAttributes(home_ + "/a.cpp", platform::kAttrReadOnly));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Get({home_ + "/a.cpp"}, 0));
    EXPECT_EQ("local edit\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_TRUE(IsReadOnly(home_ + "/a.cpp"));
    EXPECT_FALSE(Exists(home_ + "/a.cpp.corvane-get"));
}

TEST_P(GetTest, FileTheRepositoryLacksIsKeptAndReported) {
    WriteFile(home_ + "/mine.txt", "never added\n");
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Get({home_ + "/mine.txt", home_ + "/a.cpp"}, 0));
    EXPECT_EQ("never added\n", ReadFile(home_ + "/mine.txt"));
    EXPECT_EQ("a1\n", ReadFile(home_ + "/a.cpp"));
    EXPECT_FALSE(Exists(home_ + "/mine.txt.corvane-get"));
    EXPECT_FALSE(Exists(home_ + "/a.cpp.corvane-get"));
}

INSTANTIATE_TEST_SUITE_P(Roots, GetTest, corvanetest::EveryRoot(), corvanetest::RootParamName);

} // namespace
