// SccGetProjPath end to end: fetching a project through the Select a Project dialog and the folder
// browser (answered headlessly), and the check that a new local project's name is still free, against
// a real repository through the client wrapper. The fake client forces the listing's failures.
#include "fixtures/fake_cvs_pattern.h"
#include "fixtures/ide_support.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include "context/provider_context.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "project/select_project.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using corvane::CDlgSelProj;
using corvanetest::Exists;
using platform::ui::DialogOf;
using platform::ui::Headless;
using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::Request;

namespace {

HWND const kIdeWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150));

const char* const kPrompt = "Please choose an project to checkout.";
const char* const kPlaceTitle = "Where do you want the project to be placed?";
const char* const kNoSelection = "Please select a project first.";
const char* const kNameTaken = "There is a project with the same name in the repository.";

// ---------------------------------------------------------------------------------------------------
// The module list read from an "ls" listing.

struct ListingCase {
    const char* name;
    std::string listing;
    std::vector<std::string> modules;
};

void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.name;
}

class ModuleListTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ModuleListTest, ReadsTheNamesAfterTheHeader) {
    EXPECT_EQ(GetParam().modules, corvane::ModuleListOf(GetParam().listing));
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ModuleListTest,
    ::testing::Values(
        ListingCase{
            "HeaderEmptyLineAndCvsroot", "Modules:\r\n\r\nCVSROOT\r\nAlpha\r\nbeta\r\n", {"Alpha", "beta"}},
        ListingCase{"HeaderOnly", "Modules:\r\n", {}}, ListingCase{"HeaderWithoutLineEnd", "Modules:", {}},
        ListingCase{"Nothing", "", {}},
        // A last line without its line end still names a module.
        ListingCase{"LastLineUnended", "Modules:\r\nApp\r\nLib\r", {"App", "Lib"}},
        // Bare line feeds: no character of a name is lost.
        ListingCase{"BareLineFeeds", "Modules:\nApp\nLib\n", {"App", "Lib"}},
        // Only the exact name CVSROOT is the administrative module.
        ListingCase{"CvsrootCase", "Modules:\r\ncvsroot\r\nCVSROOT2\r\n", {"cvsroot", "CVSROOT2"}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// The IDE's buffers: filled with a pattern, so that any byte written shows.

struct IdeBuffers {
    // Room past the published sizes, so that a write beyond them is seen.
    char user[SCC_USER_SIZE + 64];
    char projectName[SCC_PRJPATH_SIZE + 64];
    char localPath[SCC_MAX_PATH + 64];
    char auxPath[SCC_PRJPATH_SIZE + 64];
    BOOL isNew = 1;

    IdeBuffers() {
        Fill(user, "tester");
        Fill(projectName, "");
        Fill(localPath, "");
        Fill(auxPath, "");
    }
    template <std::size_t N> static void Fill(char (&buffer)[N], const std::string& text) {
        std::memset(buffer, '#', N);
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    }
};

class GetProjPathTest : public corvanetest::IdeTest {
  protected:
    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }

    // Imports an empty module into the repository with the real client.
    void MakeModule(const std::string& module) {
        const std::string source = scratch_.Sub("import-" + module);
        fs::create_directories(source);
        corvanetest::WriteFile(source + "/readme.txt", "module " + module + "\n");
        ASSERT_EQ(0, Cvs(source, "import -m imported " + corvanetest::ShellQuote(module) + " vendor start"));
    }

    // SccGetProjPath with the buffers, checked for descriptors left open.
    SCCRTN GetProjPath(IdeBuffers& ide, BOOL allowChangePath = 1) {
        const int before = CountOpenDescriptors();
        const SCCRTN result = SccGetProjPath(context_, kIdeWindow, ide.user, ide.projectName, ide.localPath,
                                             ide.auxPath, allowChangePath, &ide.isNew);
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccGetProjPath";
        return result;
    }

    // A responder that checks the Select a Project dialog as it opened and picks `module` by selecting
    // it and pressing Open.
    static void PickModule(const std::string& module, std::vector<std::string>* shown = nullptr) {
        Headless::Instance().PushResponder([module, shown](Request& request) {
            auto* dialog = DialogOf<CDlgSelProj>(request);
            EXPECT_NE(nullptr, dialog);
            if (dialog == nullptr) return kIdCancel;
            const std::vector<std::string>& items = dialog->Get(IDC_SELPROJ_LIST).items;
            if (shown != nullptr) *shown = items;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i] == module) dialog->Select(IDC_SELPROJ_LIST, static_cast<int>(i));
            dialog->Press(kIdOk);
            EXPECT_FALSE(dialog->IsOpen());
            return kIdOk;
        });
    }

    static void PickFolder(const std::string& folder) {
        Headless::Instance().PushResponder([folder](Request& request) {
            EXPECT_EQ(Request::Kind::FolderBrowser, request.kind);
            request.folder = folder;
            return kIdOk;
        });
    }

    std::vector<Request> Requests(Request::Kind kind) const {
        std::vector<Request> found;
        for (const Request& r : Headless::Instance().History())
            if (r.kind == kind) found.push_back(r);
        return found;
    }
};

// ---------------------------------------------------------------------------------------------------
// Fetching a project

TEST_F(GetProjPathTest, FetchChecksOutTheChosenModuleAndFillsTheIdeBuffers) {
    MakeModule("beta");
    MakeModule("Alpha");
    const std::string destination = scratch_.Sub("Src");
    fs::create_directories(destination);

    std::vector<std::string> shown;
    PickModule("beta", &shown);
    PickFolder(destination);
    IdeBuffers ide;
    EXPECT_EQ(SCC_OK, GetProjPath(ide));

    // The list box sorts the names; the administrative module is not offered.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta"}), shown);
    const std::vector<Request> dialogs = Requests(Request::Kind::Dialog);
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_EQ(IDD_SELPROJ, dialogs[0].templateId);
    EXPECT_EQ("Select a Project", dialogs[0].caption);
    EXPECT_EQ(kIdeWindow, dialogs[0].owner);
    EXPECT_NE(std::string::npos, dialogs[0].text.find(kPrompt)) << dialogs[0].text;
    const std::vector<Request> browsers = Requests(Request::Kind::FolderBrowser);
    ASSERT_EQ(1u, browsers.size());
    EXPECT_EQ(kPlaceTitle, browsers[0].text);
    EXPECT_EQ(nullptr, browsers[0].owner);

    const std::string local = destination + "/beta/";
    EXPECT_STREQ(local.c_str(), ide.localPath);
    EXPECT_STREQ("beta", ide.projectName);
    EXPECT_EQ(repository_, std::string(ide.auxPath));
    EXPECT_EQ(0, ide.isNew);
    EXPECT_TRUE(Exists(local + "readme.txt"));
    // Fetched, not checked out: the status must not show the file as the user's.
    EXPECT_TRUE(corvanetest::IsReadOnly(local + "readme.txt"));
    EXPECT_TRUE(Exists(local + "CVS/Entries"));
    EXPECT_EQ(destination + "/", Context().workingDirectory);
    EXPECT_EQ(local, Context().localProjectPath);
    EXPECT_EQ("beta", Context().projectName);

    // The IDE opens what it was given.
    EXPECT_EQ(SCC_OK, Open(ide.projectName, ide.localPath, 0));
}

TEST_F(GetProjPathTest, DoubleClickOpensTheModuleAtOnce) {
    MakeModule("Alpha");
    MakeModule("beta");
    const std::string destination = scratch_.Sub("dest");
    fs::create_directories(destination);
    Headless::Instance().PushResponder([](Request& request) {
        auto* dialog = DialogOf<CDlgSelProj>(request);
        if (dialog == nullptr) return kIdCancel;
        EXPECT_TRUE(dialog->DoubleClick(IDC_SELPROJ_LIST, 0));
        EXPECT_FALSE(dialog->IsOpen());
        // Had the double click left the dialog open, this answer would cancel it.
        return kIdCancel;
    });
    PickFolder(destination);
    IdeBuffers ide;
    EXPECT_EQ(SCC_OK, GetProjPath(ide));
    EXPECT_STREQ("Alpha", ide.projectName);
    EXPECT_TRUE(Exists(destination + "/Alpha/readme.txt"));
}

TEST_F(GetProjPathTest, OpenWithoutSelectionWarnsAndCancelGivesUnknownError) {
    MakeModule("Alpha");
    Context().projectName = "before";
    Headless::Instance().PushResponder([](Request& request) {
        auto* dialog = DialogOf<CDlgSelProj>(request);
        if (dialog == nullptr) return kIdOk;
        dialog->Press(kIdOk);
        EXPECT_TRUE(dialog->IsOpen());
        // Double clicking empty space selects nothing and keeps the dialog open too.
        dialog->DoubleClick(IDC_SELPROJ_LIST);
        EXPECT_TRUE(dialog->IsOpen());
        dialog->Press(kIdCancel);
        return kIdCancel;
    });
    Headless::Instance().PushAnswer(kIdOk); // the warning
    IdeBuffers ide;
    const IdeBuffers untouched = ide;
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));

    const std::vector<Request> boxes = Requests(Request::Kind::MessageBox);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(kNoSelection, boxes[0].text);
    EXPECT_EQ(platform::ui::kMbOk, boxes[0].type & platform::ui::kMbButtonMask);
    EXPECT_NE(nullptr, boxes[0].owner);
    EXPECT_EQ(0u, Headless::Instance().Pending());
    EXPECT_EQ(0, ide.isNew);
    EXPECT_EQ("before", Context().projectName);
    EXPECT_EQ(0, std::memcmp(untouched.projectName, ide.projectName, sizeof ide.projectName));
    EXPECT_EQ(0, std::memcmp(untouched.localPath, ide.localPath, sizeof ide.localPath));
    EXPECT_TRUE(Requests(Request::Kind::FolderBrowser).empty());
}

TEST_F(GetProjPathTest, AnEmptyRepositoryOffersAnEmptyList) {
    std::vector<std::string> shown{"not looked at"};
    Headless::Instance().PushResponder([&shown](Request& request) {
        auto* dialog = DialogOf<CDlgSelProj>(request);
        if (dialog == nullptr) return kIdCancel;
        shown = dialog->Get(IDC_SELPROJ_LIST).items;
        return kIdCancel;
    });
    IdeBuffers ide;
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));
    EXPECT_TRUE(shown.empty());
}

TEST_F(GetProjPathTest, CancelInTheFolderBrowserKeepsTheIdeBuffers) {
    MakeModule("Alpha");
    PickModule("Alpha");
    Headless::Instance().PushAnswer(kIdCancel); // the folder browser
    IdeBuffers ide;
    IdeBuffers::Fill(ide.auxPath, ":pserver:keep@host:/cvs");
    const IdeBuffers untouched = ide;
    const std::string workingBefore = Context().workingDirectory;
    EXPECT_EQ(SCC_OK, GetProjPath(ide));
    EXPECT_EQ(0, std::memcmp(untouched.projectName, ide.projectName, sizeof ide.projectName));
    EXPECT_EQ(0, std::memcmp(untouched.localPath, ide.localPath, sizeof ide.localPath));
    EXPECT_EQ(0, std::memcmp(untouched.auxPath, ide.auxPath, sizeof ide.auxPath));
    EXPECT_EQ(0, ide.isNew);
    EXPECT_EQ("Alpha", Context().projectName);
    EXPECT_TRUE(Context().localProjectPath.empty());
    // The working folder is where the listing ran (the process's folder), not a destination.
    EXPECT_EQ(fs::current_path().string(), Context().workingDirectory);
    EXPECT_TRUE(workingBefore.empty());
}

TEST_F(GetProjPathTest, WithoutLeaveToChangeThePathNothingIsDone) {
    IdeBuffers ide;
    const IdeBuffers untouched = ide;
    EXPECT_EQ(SCC_OK, GetProjPath(ide, 0));
    EXPECT_EQ(0, ide.isNew);
    EXPECT_TRUE(Headless::Instance().History().empty());
    EXPECT_TRUE(Context().workingDirectory.empty());
    EXPECT_EQ(0, std::memcmp(untouched.localPath, ide.localPath, sizeof ide.localPath));
}

TEST_F(GetProjPathTest, LongValuesAreCutToTheIdeBuffers) {
    MakeModule("App");
    // A destination whose working-copy path is longer than the local-path buffer.
    std::string destination = scratch_.path();
    while (destination.size() < SCC_MAX_PATH + 20)
        destination += "/deep-folder-name";
    fs::create_directories(destination);
    PickModule("App");
    PickFolder(destination);
    IdeBuffers ide;
    EXPECT_EQ(SCC_OK, GetProjPath(ide));

    const std::string local = destination + "/App/";
    EXPECT_EQ(local, Context().localProjectPath);
    EXPECT_EQ(static_cast<std::size_t>(SCC_MAX_PATH - 1), strnlen(ide.localPath, sizeof ide.localPath));
    EXPECT_EQ(0, local.compare(0, SCC_MAX_PATH - 1, ide.localPath));
    for (std::size_t i = SCC_MAX_PATH; i < sizeof ide.localPath; ++i)
        ASSERT_EQ('#', ide.localPath[i]) << "byte " << i << " written past the buffer";
    EXPECT_TRUE(Exists(local + "readme.txt"));
}

// A checkout of the chosen module that fails: the IDE is told, and gets no paths to open.
struct FetchFailure {
    const char* name;
    // The fake client lists "App" and fails its checkout; otherwise the real client lists the module,
    // which is then removed from the repository while the dialog is open.
    bool fakeClient;
};

void PrintTo(const FetchFailure& f, std::ostream* out) {
    *out << f.name;
}

class FetchFailureTest : public GetProjPathTest, public ::testing::WithParamInterface<FetchFailure> {};

TEST_P(FetchFailureTest, GivesNonSpecificErrorAndLeavesTheIdeBuffers) {
    FakeCvsEnvironment fake;
    if (GetParam().fakeClient) {
        WriteSettings(corvanetest::FakeCvs(), repository_);
        Initialize();
        fake.Set("FAKE_CVS_OUTPUT", "Modules:\nApp\n");
        fake.Set("FAKE_CVS_EXIT_FOR", "checkout:1");
    } else {
        MakeModule("App");
    }
    const std::string module = repository_ + "/App";
    const bool removeModule = !GetParam().fakeClient;
    Headless::Instance().PushResponder([module, removeModule](Request& request) {
        auto* dialog = DialogOf<CDlgSelProj>(request);
        EXPECT_NE(nullptr, dialog);
        if (dialog == nullptr) return kIdCancel;
        EXPECT_EQ(std::vector<std::string>{"App"}, dialog->Get(IDC_SELPROJ_LIST).items);
        if (removeModule) fs::remove_all(module);
        dialog->Select(IDC_SELPROJ_LIST, 0);
        dialog->Press(kIdOk);
        return kIdOk;
    });
    const std::string destination = scratch_.Sub("Src");
    fs::create_directories(destination);
    PickFolder(destination);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.auxPath, ":pserver:keep@host:/cvs");
    const IdeBuffers untouched = ide;

    EXPECT_EQ(SCC_E_NONSPECIFICERROR, GetProjPath(ide));

    EXPECT_EQ(0u, Headless::Instance().Pending());
    EXPECT_EQ(0, std::memcmp(untouched.projectName, ide.projectName, sizeof ide.projectName));
    EXPECT_EQ(0, std::memcmp(untouched.localPath, ide.localPath, sizeof ide.localPath));
    EXPECT_EQ(0, std::memcmp(untouched.auxPath, ide.auxPath, sizeof ide.auxPath));
    // Like the listing's failures, this one leaves the new-project flag as the IDE passed it.
    EXPECT_EQ(1, ide.isNew);
    EXPECT_TRUE(Context().localProjectPath.empty());
    EXPECT_FALSE(Exists(destination + "/App/CVS"));
}

INSTANTIATE_TEST_SUITE_P(Checkouts, FetchFailureTest,
                         ::testing::Values(FetchFailure{"ClientFailsTheCheckout", true},
                                           FetchFailure{"ModuleGoneBeforeTheCheckout", false}),
                         [](const ::testing::TestParamInfo<FetchFailure>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GetProjPathTest, AFetchAfterACloseStillListsTheModules) {
    MakeModule("Alpha");
    const std::string project = workDir_ + "/Alpha";
    fs::create_directories(workDir_);
    // The wrapper marks the administrative folders hidden, as the open looks for.
    ASSERT_EQ(0,
              corvanetest::Shell("cd " + corvanetest::ShellQuote(workDir_) + " && " + corvanetest::Wrapper() +
                                 " -q -d " + corvanetest::ShellQuote(repository_) + " checkout Alpha"));
    ASSERT_EQ(SCC_OK, Open("Alpha", project, 0));
    ASSERT_EQ(SCC_OK, Close());

    std::vector<std::string> shown;
    Headless::Instance().PushResponder([&shown](Request& request) {
        if (auto* dialog = DialogOf<CDlgSelProj>(request)) shown = dialog->Get(IDC_SELPROJ_LIST).items;
        return kIdCancel;
    });
    IdeBuffers ide;
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));
    EXPECT_EQ(std::vector<std::string>{"Alpha"}, shown);
}

// The listing's failures: the client cannot run, or fails. Neither shows a dialog or touches the
// new-project flag.
struct ListingFailure {
    const char* name;
    bool missingClient;
    const char* exitCode;
    const char* printBytes;
};

void PrintTo(const ListingFailure& f, std::ostream* out) {
    *out << f.name;
}

class ListingFailureTest : public corvanetest::IdeTest,
                           public ::testing::WithParamInterface<ListingFailure> {};

TEST_P(ListingFailureTest, GivesNonSpecificError) {
    FakeCvsEnvironment fake;
    const ListingFailure& failure = GetParam();
    WriteSettings(failure.missingClient ? scratch_.Sub("no-such-client") : corvanetest::FakeCvs(),
                  repository_);
    Initialize();
    if (failure.exitCode != nullptr) fake.Set("FAKE_CVS_EXIT", failure.exitCode);
    if (failure.printBytes != nullptr) fake.Set("FAKE_CVS_PRINT_BYTES", failure.printBytes);
    if (!failure.missingClient && failure.printBytes == nullptr)
        fake.Set("FAKE_CVS_OUTPUT", "Modules:\nApp\n");

    IdeBuffers ide;
    const IdeBuffers untouched = ide;
    const int before = CountOpenDescriptors();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccGetProjPath(context_, kIdeWindow, ide.user, ide.projectName,
                                                     ide.localPath, ide.auxPath, 1, &ide.isNew));
    EXPECT_EQ(before, CountOpenDescriptors());
    EXPECT_EQ(1, ide.isNew);
    EXPECT_TRUE(Headless::Instance().History().empty());
    EXPECT_EQ(0, std::memcmp(untouched.projectName, ide.projectName, sizeof ide.projectName));
}

INSTANTIATE_TEST_SUITE_P(Runs, ListingFailureTest,
                         ::testing::Values(ListingFailure{"ClientMissing", true, nullptr, nullptr},
                                           ListingFailure{"ExitCodeNotZero", false, "1", nullptr}),
                         [](const ::testing::TestParamInfo<ListingFailure>& info) {
                             return std::string(info.param.name);
                         });

// A listing is read whole, however long: a repository of many modules lists 10,240 bytes or more,
// and every module is offered. The client is waited for, so that no run leaves a child behind.
struct LongListing {
    const char* name;
    std::size_t modules;    // a listing of this many modules, or ...
    std::size_t printBytes; // ... this many bytes of the fake client's pattern (a header and its lines)
};

void PrintTo(const LongListing& l, std::ostream* out) {
    *out << l.name;
}

class LongListingTest : public corvanetest::IdeTest, public ::testing::WithParamInterface<LongListing> {};

TEST_P(LongListingTest, OffersEveryModule) {
    FakeCvsEnvironment fake;
    WriteSettings(corvanetest::FakeCvs(), repository_);
    Initialize();
    std::string listing;
    if (GetParam().modules > 0) {
        listing = "Modules:\r\n";
        for (std::size_t i = 0; i < GetParam().modules; ++i)
            listing += "module-" + std::to_string(1000 + i) + "\r\n";
        fake.Set("FAKE_CVS_OUTPUT", listing);
    } else {
        listing = fake_cvs::Pattern(GetParam().printBytes);
        fake.Set("FAKE_CVS_PRINT_BYTES", std::to_string(GetParam().printBytes));
    }
    std::vector<std::string> expected = corvane::ModuleListOf(listing);
    ASSERT_GE(listing.size(), 10240u);

    std::vector<std::string> shown;
    Headless::Instance().PushResponder([&shown](Request& request) {
        if (auto* dialog = DialogOf<CDlgSelProj>(request)) shown = dialog->Get(IDC_SELPROJ_LIST).items;
        return kIdCancel;
    });
    IdeBuffers ide;
    const int before = CountOpenDescriptors();
    EXPECT_EQ(SCC_E_UNKNOWNERROR, SccGetProjPath(context_, kIdeWindow, ide.user, ide.projectName,
                                                 ide.localPath, ide.auxPath, 1, &ide.isNew));
    EXPECT_EQ(before, CountOpenDescriptors());
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(expected.size(), shown.size());
    EXPECT_TRUE(expected == shown);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongListingTest,
                         ::testing::Values(LongListing{"AThousandModules", 1000, 0},
                                           LongListing{"PatternThatFilledTheOldBuffer", 0, 10240},
                                           LongListing{"PatternBeyondTheOldBuffer", 0, 50000}),
                         [](const ::testing::TestParamInfo<LongListing>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------------
// The name check of a new local project

TEST_F(GetProjPathTest, AFreeNameLeavesNoTrialFolder) {
    MakeModule("Other");
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project);
    const IdeBuffers untouched = ide;
    EXPECT_EQ(SCC_OK, GetProjPath(ide));

    EXPECT_EQ(0, ide.isNew);
    EXPECT_FALSE(Exists(project + "/Tarnwick.tmp"));
    EXPECT_TRUE(Headless::Instance().History().empty());
    EXPECT_EQ(project + "/", Context().localProjectPath);
    EXPECT_EQ(project + "/", Context().workingDirectory);
    EXPECT_EQ("App", Context().projectName);
    EXPECT_EQ(repository_, Context().cvsRoot);
    // Nothing is written back to the IDE in this case.
    EXPECT_EQ(0, std::memcmp(untouched.projectName, ide.projectName, sizeof ide.projectName));
    EXPECT_EQ(0, std::memcmp(untouched.localPath, ide.localPath, sizeof ide.localPath));
    EXPECT_EQ(0, std::memcmp(untouched.auxPath, ide.auxPath, sizeof ide.auxPath));
}

TEST_F(GetProjPathTest, ATakenNameWarnsAndKeepsTheTrialCheckoutUntilTheNextCheck) {
    MakeModule("App");
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project + "/");
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));

    const std::vector<Request> boxes = Requests(Request::Kind::MessageBox);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(kNameTaken, boxes[0].text);
    EXPECT_EQ(kIdeWindow, boxes[0].owner);
    EXPECT_EQ(platform::ui::kMbOk, boxes[0].type & platform::ui::kMbButtonMask);
    EXPECT_EQ(0, ide.isNew);
    const std::string trial = project + "/Tarnwick.tmp";
    EXPECT_TRUE(Exists(trial + "/App/readme.txt"));
    EXPECT_EQ(trial, Context().workingDirectory);

    // The next check removes the leftover; a free name then leaves nothing behind.
    IdeBuffers::Fill(ide.projectName, "Free");
    EXPECT_EQ(SCC_OK, GetProjPath(ide));
    EXPECT_FALSE(Exists(trial));
    EXPECT_EQ(project + "/", Context().workingDirectory);
}

// The IDE names a folder that it has not created yet: the check makes the folders it needs and leaves
// none of them behind, whatever the answer, and keeps the folders that were there.
struct MissingFolderCase {
    const char* name;
    bool taken;
};

void PrintTo(const MissingFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class NameCheckInMissingFolder : public GetProjPathTest,
                                 public ::testing::WithParamInterface<MissingFolderCase> {};

TEST_P(NameCheckInMissingFolder, AnswersAndRemovesOnlyTheFoldersItMade) {
    MakeModule(GetParam().taken ? "App" : "Other");
    fs::create_directories(workDir_);
    corvanetest::WriteFile(workDir_ + "/mine.txt", "was here before\n");
    const std::string project = workDir_ + "/new/App";
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project);
    if (GetParam().taken) Headless::Instance().PushAnswer(kIdOk);

    EXPECT_EQ(GetParam().taken ? SCC_E_UNKNOWNERROR : SCC_OK, GetProjPath(ide));

    const std::vector<Request> boxes = Requests(Request::Kind::MessageBox);
    ASSERT_EQ(GetParam().taken ? 1u : 0u, boxes.size());
    if (GetParam().taken) EXPECT_EQ(kNameTaken, boxes[0].text);
    EXPECT_EQ(0, ide.isNew);
    EXPECT_FALSE(Exists(workDir_ + "/new"));
    EXPECT_EQ("was here before\n", corvanetest::ReadFile(workDir_ + "/mine.txt"));
    EXPECT_EQ(project + "/", Context().localProjectPath);
    if (!GetParam().taken) EXPECT_EQ(project + "/", Context().workingDirectory);

    // The IDE then creates the folder and opens the project in it.
    if (!GetParam().taken) {
        fs::create_directories(project);
        EXPECT_EQ(SCC_OK, Open("App", project));
        EXPECT_TRUE(Exists(project + "/CVS/Entries"));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameCheckInMissingFolder,
                         ::testing::Values(MissingFolderCase{"Free", false},
                                           MissingFolderCase{"Taken", true}),
                         [](const ::testing::TestParamInfo<MissingFolderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GetProjPathTest, TheIdeRootIsUsedForTheCheck) {
    // A second repository that has the module; the context's own root does not.
    const std::string other = scratch_.Sub("other-repository");
    ASSERT_EQ(0,
              corvanetest::Shell(corvanetest::RealCvs() + " -d " + corvanetest::ShellQuote(other) + " init"));
    const std::string source = scratch_.Sub("import-App");
    fs::create_directories(source);
    corvanetest::WriteFile(source + "/a.txt", "a\n");
    ASSERT_EQ(0,
              corvanetest::Shell("cd " + corvanetest::ShellQuote(source) + " && " + corvanetest::RealCvs() +
                                 " -d " + corvanetest::ShellQuote(other) + " import -m x App v s"));
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project);
    IdeBuffers::Fill(ide.auxPath, other);
    Headless::Instance().PushAnswer(kIdOk);
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));
    EXPECT_EQ(other, Context().cvsRoot);
}

// ---------------------------------------------------------------------------------------------------
// The fetch and the name check on every root kind, with each client: the listing, the checkout into
// the chosen folder and the trial checkout all go through the server on the remote roots.

class GetProjPathOnEveryRoot : public corvanetest::OnEveryRoot<GetProjPathTest> {};

TEST_P(GetProjPathOnEveryRoot, FetchListsTheModulesAndChecksOutTheChosenOne) {
    MakeModule("beta");
    MakeModule("Alpha");
    const std::string destination = scratch_.Sub("Src");
    fs::create_directories(destination);
    std::vector<std::string> shown;
    PickModule("beta", &shown);
    PickFolder(destination);
    IdeBuffers ide;
    ASSERT_EQ(SCC_OK, GetProjPath(ide));

    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta"}), shown);
    const std::string local = destination + "/beta/";
    EXPECT_STREQ(local.c_str(), ide.localPath);
    EXPECT_STREQ("beta", ide.projectName);
    // The IDE keeps the root the project was fetched through, as the client names it (no password).
    EXPECT_EQ(root_, std::string(ide.auxPath));
    EXPECT_EQ(0, ide.isNew);
    EXPECT_EQ("module beta\n", corvanetest::ReadFile(local + "readme.txt"));
    EXPECT_TRUE(corvanetest::IsReadOnly(local + "readme.txt"));
    EXPECT_EQ(root_ + "\n", corvanetest::ReadFile(local + "CVS/Root"));
    EXPECT_TRUE(corvanetest::IsHiddenFolder(local + "CVS"));

    // The IDE opens what it was given, and the file is the repository's, not checked out.
    ASSERT_EQ(SCC_OK, Open(ide.projectName, ide.localPath, 0));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(local + "readme.txt"));
}

TEST_P(GetProjPathOnEveryRoot, AFreeNameLeavesNoTrialFolderAndTheProjectOpens) {
    MakeModule("Other");
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project);
    EXPECT_EQ(SCC_OK, GetProjPath(ide));
    EXPECT_EQ(0, ide.isNew);
    EXPECT_FALSE(Exists(project + "/Tarnwick.tmp"));
    EXPECT_TRUE(Headless::Instance().History().empty());
    EXPECT_EQ(root_, Context().cvsRoot);
    EXPECT_EQ(project + "/", Context().workingDirectory);

    // The IDE then creates the project under that name.
    ASSERT_EQ(SCC_OK, Open("App", project));
    std::string listing;
    ASSERT_EQ(0, Cvs(scratch_.path(), "rls", &listing)) << listing;
    EXPECT_NE(std::string::npos, listing.find("App\n")) << listing;
}

TEST_P(GetProjPathOnEveryRoot, ATakenNameWarnsAndTheNextCheckRemovesTheTrialCheckout) {
    MakeModule("App");
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    IdeBuffers ide;
    IdeBuffers::Fill(ide.projectName, "App");
    IdeBuffers::Fill(ide.localPath, project + "/");
    EXPECT_EQ(SCC_E_UNKNOWNERROR, GetProjPath(ide));
    const std::vector<Request> boxes = Requests(Request::Kind::MessageBox);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(kNameTaken, boxes[0].text);
    const std::string trial = project + "/Tarnwick.tmp";
    EXPECT_EQ("module App\n", corvanetest::ReadFile(trial + "/App/readme.txt"));

    IdeBuffers::Fill(ide.projectName, "Free");
    EXPECT_EQ(SCC_OK, GetProjPath(ide));
    EXPECT_FALSE(Exists(trial));
    EXPECT_EQ(project + "/", Context().workingDirectory);
}

INSTANTIATE_TEST_SUITE_P(Roots, GetProjPathOnEveryRoot, corvanetest::EveryRoot(), corvanetest::RootParamName);

} // namespace
