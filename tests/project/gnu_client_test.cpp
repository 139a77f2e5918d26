// A whole session with Debian's cvs itself as the client, no wrapper in between: the provider learns
// from --version that it speaks to GNU CVS and speaks its dialect (rls, no info, -kb for binary and
// UTF-16 files, CVS folders it hides itself, visible CVS folders of its root accepted).
#include "fixtures/ide_support.h"

#include "context/file_type_table.h"
#include "context/provider_context.h"
#include "filetypes/file_kind_dialogs.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "project/select_project.h"
#include "resources/resource.h"
#include "settings/general_page.h"

#include <filesystem>

namespace corvanetest {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

class GnuClientTest : public IdeTest {
  protected:
    void SetUp() override {
        IdeTest::SetUp();
        Uninitialize();
        WriteSettings(RealCvs(), repository_);
        Initialize();
    }
    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }
    std::string Path(const std::string& relative) const { return workDir_ + "/App/" + relative; }
    SCCRTN Add(const std::vector<std::string>& relative, LONG flags) {
        std::vector<std::string> paths;
        for (const std::string& r : relative)
            paths.push_back(Path(r));
        std::vector<LPCSTR> names = Names(paths);
        std::vector<LONG> options(names.size(), flags);
        return SccAdd(context_, nullptr, static_cast<LONG>(names.size()), names.data(), "added",
                      options.data(), nullptr);
    }
    std::string Stored(const std::string& relative) const {
        return ReadFile(repository_ + "/App/" + relative + ",v");
    }
};

TEST_F(GnuClientTest, ASessionSpeaksTheGnuDialect) {
    EXPECT_TRUE(Context().Dialect().IsGnu()) << Context().Dialect().Describe();
    EXPECT_EQ(0u, Context().Dialect().Describe().find("GNU CVS 1."));

    // The open creates the module; the CVS folder GNU CVS made is hidden by the provider.
    fs::create_directories(workDir_ + "/App");
    ASSERT_EQ(SCC_OK, Open("App", workDir_ + "/App", SCC_OP_CREATEIFNEW));
    EXPECT_TRUE(IsHiddenFolder(Path("CVS")));

    WriteFile(Path("main.cpp"), "int main() {}\n");
    WriteFile(Path("res/logo.bmp"), std::string("BM\0\x01", 4));
    WriteFile(Path("res/app.manifest"), std::string("\xff\xfe<\0", 4));
    corvane::ReplaceFileTypes({{"manifest", corvane::kKindUnicode}});
    EXPECT_EQ(SCC_OK, Add({"main.cpp"}, SCC_FILETYPE_TEXT));
    EXPECT_EQ(SCC_OK, Add({"res/logo.bmp"}, SCC_FILETYPE_BINARY));
    std::vector<std::vector<std::string>> rows;
    ui::Headless::Instance().PushResponder([&rows](ui::Request& request) {
        auto* dialog = ui::DialogOf<corvane::CSpecifyExt>(request);
        if (dialog == nullptr) return ui::kIdCancel;
        rows = dialog->Get(IDC_SPECIFYEXT_LIST).rows;
        dialog->Press(ui::kIdOk);
        return 0;
    });
    EXPECT_EQ(SCC_OK, Add({"res/app.manifest"}, 0));
    // The client has no UTF-16 mode: the dialog says so, and the file is stored as binary.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"res/app.manifest", "UNICODE (stored as binary)"}}),
              rows);
    EXPECT_EQ(std::string::npos, Stored("main.cpp").find("expand\t@b@;"));
    EXPECT_NE(std::string::npos, Stored("res/logo.bmp").find("expand\t@b@;"));
    EXPECT_NE(std::string::npos, Stored("res/app.manifest").find("expand\t@b@;"));
    EXPECT_TRUE(IsHiddenFolder(Path("res/CVS"))) << "the add made the folder's CVS folder";

    // The provider's own working copy opens again.
    ASSERT_EQ(SCC_OK, Close());
    EXPECT_EQ(SCC_OK, Open("App", workDir_ + "/App", 0));
}

TEST_F(GnuClientTest, AVisibleCvsFolderOpensWhenItsRootIsTheRepository) {
    const std::string source = scratch_.Sub("import");
    WriteFile(source + "/a.txt", "a\n");
    ASSERT_EQ(0, Cvs(source, "import -m start Lib vendor start"));
    const std::string mine = OtherCheckout("Lib", "mine");
    ASSERT_FALSE(IsHiddenFolder(mine + "/CVS"));
    EXPECT_EQ(SCC_OK, Open("Lib", mine, 0));
    EXPECT_TRUE(IsHiddenFolder(mine + "/CVS"));

    // One that names another repository is still refused.
    const std::string foreign = OtherCheckout("Lib", "foreign");
    WriteFile(foreign + "/CVS/Root", "/some/other/repository\n");
    EXPECT_EQ(SCC_E_INITIALIZEFAILED, Open("Lib", foreign, 0));
    EXPECT_FALSE(IsHiddenFolder(foreign + "/CVS"));
}

// A run over named files hides the CVS folders it can have made or touched: those of the folders of
// its files (visible again here, as a plain client of the user's may leave them), and every one below a
// name that the run fetched as a new folder with folders of its own.
TEST_F(GnuClientTest, ARunOverNamedFilesHidesTheCvsFoldersOfItsFoldersAndOfTheFoldersItFetched) {
    const std::string source = scratch_.Sub("import");
    WriteFile(source + "/a.txt", "a\n");
    WriteFile(source + "/sub/b.txt", "b\n");
    ASSERT_EQ(0, Cvs(source, "import -m start Lib vendor start"));
    const std::string mine = OtherCheckout("Lib", "mine");
    ASSERT_EQ(SCC_OK, Open("Lib", mine, 0));
    ASSERT_TRUE(IsHiddenFolder(mine + "/sub/CVS"));
    ASSERT_TRUE(platform::SetAttributes(mine + "/sub/CVS", 0));
    ASSERT_TRUE(platform::SetAttributes(mine + "/CVS", 0));

    // Another user adds a folder with a folder inside it.
    const std::string theirs = OtherCheckout("Lib", "theirs");
    WriteFile(theirs + "/fresh/deep/c.txt", "c\n");
    ASSERT_EQ(0, Cvs(theirs, "add fresh fresh/deep fresh/deep/c.txt"));
    ASSERT_EQ(0, Cvs(theirs, "commit -m fresh fresh"));

    Context().workingDirectory = mine + "/";
    std::vector<std::size_t> failed;
    EXPECT_EQ(0, Context().UpdateBatches({"sub/b.txt", "fresh"},
                                         [&](const corvane::FileBatch& b) { failed.push_back(b.first); }));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ("c\n", ReadFile(mine + "/fresh/deep/c.txt"));
    for (const char* folder : {"/CVS", "/sub/CVS", "/fresh/CVS", "/fresh/deep/CVS"})
        EXPECT_TRUE(IsHiddenFolder(mine + folder)) << folder;
}

// The same repository in other spellings of its root, on every root kind with GNU CVS, whose CVS folders
// are visible: the open takes the working copy as its own (and hides its CVS folder). Another path on
// the same server or folder is still another repository.
class GnuOnEveryRootTest : public OnEveryRoot<IdeTest> {};

// Other spellings of `root` that name the same repository, and one that names another.
std::vector<std::string> SameRepository(const std::string& root) {
    std::vector<std::string> spellings = {root + "/"};
    if (root[0] != ':') {
        spellings.push_back(":local:" + root);
        spellings.push_back(":fork:" + root + "//");
    } else if (root.compare(0, 5, ":ext:") == 0) {
        spellings.push_back(root.substr(5)); // user@host:/path, reached through the remote shell
        spellings.push_back(":EXT:" + root.substr(5));
    } else {
        const std::size_t at = root.find('@');
        spellings.push_back(root.substr(0, at) + ":secret" + root.substr(at)); // with a password
    }
    return spellings;
}

TEST_P(GnuOnEveryRootTest, AWorkingCopyOfTheRepositoryInAnotherSpellingOpens) {
    const std::string source = scratch_.Sub("import");
    WriteFile(source + "/a.txt", "a\n");
    ASSERT_EQ(0, Cvs(source, "import -m start Lib vendor start"));
    int n = 0;
    for (const std::string& spelling : SameRepository(root_)) {
        const std::string mine = OtherCheckout("Lib", "mine" + std::to_string(++n));
        WriteFile(mine + "/CVS/Root", spelling + "\n");
        ASSERT_FALSE(IsHiddenFolder(mine + "/CVS"));
        EXPECT_EQ(SCC_OK, Open("Lib", mine, 0)) << spelling;
        EXPECT_TRUE(IsHiddenFolder(mine + "/CVS")) << spelling;
    }
    const std::string foreign = OtherCheckout("Lib", "foreign");
    WriteFile(foreign + "/CVS/Root", root_ + "-other\n");
    EXPECT_EQ(SCC_E_INITIALIZEFAILED, Open("Lib", foreign, 0));
    EXPECT_FALSE(IsHiddenFolder(foreign + "/CVS"));
}

// A new project is checked out from its parent folder: the CVS folders of the project are hidden, and
// those of another working copy beside it are not touched.
TEST_P(GnuOnEveryRootTest, TheOpenHidesOnlyTheProjectsOwnCvsFolders) {
    const std::string source = scratch_.Sub("import");
    WriteFile(source + "/a.txt", "a\n");
    WriteFile(source + "/sub/b.txt", "b\n");
    ASSERT_EQ(0, Cvs(source, "import -m start Lib vendor start"));
    fs::create_directories(workDir_);
    ASSERT_EQ(0, Cvs(workDir_, "checkout -d beside Lib"));
    fs::create_directories(workDir_ + "/App");
    ASSERT_EQ(SCC_OK, Open("App", workDir_ + "/App", SCC_OP_CREATEIFNEW));
    EXPECT_TRUE(IsHiddenFolder(workDir_ + "/App/CVS"));
    EXPECT_FALSE(IsHiddenFolder(workDir_ + "/beside/CVS"));
    EXPECT_FALSE(IsHiddenFolder(workDir_ + "/beside/sub/CVS"));
}

// GNU CVS on every root kind (the stand-in hides its CVS folders itself).
std::vector<Setup> GnuSetups() {
    std::vector<Setup> setups;
    for (const Setup& setup : AllSetups())
        if (setup.client == TestClient::Gnu) setups.push_back(setup);
    return setups;
}

INSTANTIATE_TEST_SUITE_P(Roots, GnuOnEveryRootTest, ::testing::ValuesIn(GnuSetups()), RootParamName);

TEST_F(GnuClientTest, SelectAProjectListsTheModulesWithRls) {
    for (const char* module : {"beta", "Alpha"}) {
        const std::string source = scratch_.Sub(std::string("import-") + module);
        WriteFile(source + "/readme.txt", "x\n");
        ASSERT_EQ(0, Cvs(source, std::string("import -m start ") + module + " vendor start"));
    }
    std::vector<std::string> shown;
    ui::Headless::Instance().PushResponder([&shown](ui::Request& request) {
        auto* dialog = ui::DialogOf<corvane::CDlgSelProj>(request);
        if (dialog == nullptr) return ui::kIdCancel;
        shown = dialog->Get(IDC_SELPROJ_LIST).items;
        return ui::kIdCancel;
    });
    char project[SCC_PRJPATH_SIZE] = "", local[SCC_MAX_PATH] = "", aux[SCC_PRJPATH_SIZE] = "";
    BOOL isNew = 0;
    EXPECT_EQ(SCC_E_UNKNOWNERROR, SccGetProjPath(context_, nullptr, nullptr, project, local, aux, 1, &isNew));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta"}), shown);
}

TEST_F(GnuClientTest, TheGeneralPageOffersTheProtocolsWithoutAsking) {
    std::vector<std::string> offered;
    std::string client;
    ui::Headless::Instance().PushResponder([&](ui::Request& request) {
        auto* sheet = ui::DialogOf<ui::PropertySheet>(request);
        if (sheet == nullptr) return ui::kIdCancel;
        if (auto* page = dynamic_cast<corvane::CCfgGeneral*>(&sheet->Page(0))) {
            offered = page->Get(IDC_CFGGENERAL_PROTOCOL).items;
            client = page->Get(IDC_CFGGENERAL_CLIENT).text;
        }
        return ui::kIdCancel;
    });
    EXPECT_EQ(SCC_OK, SccRunScc(context_, nullptr, 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"local", "ext", "pserver", "server", "fork"}), offered);
    // The page says which client the provider speaks to.
    EXPECT_EQ(0u, client.find("Client: GNU CVS 1.")) << client;
}

TEST(ModuleListing, WithoutAHeaderEveryLineIsAModule) {
    EXPECT_EQ((std::vector<std::string>{"a", "b c"}), corvane::ModuleListOf("CVSROOT\na\n\nb c\r\n", 0));
    EXPECT_EQ((std::vector<std::string>{"a"}), corvane::ModuleListOf("Modules:\r\na\r\n", 1));
    EXPECT_TRUE(corvane::ModuleListOf("only a header", 1).empty());
}

} // namespace
} // namespace corvanetest
