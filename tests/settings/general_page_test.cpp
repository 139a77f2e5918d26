// The General page and the options sheet, driven headlessly through SccRunScc: the protocol list read
// from the client's "info", the saved settings, the validations, local repository creation with the
// real client, and what the context runs with afterwards. The fake client shows exact command lines.
#include "fixtures/ide_support.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include "context/provider_context.h"
#include "context/settings_file.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "settings/general_page.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using corvane::CCfgGeneral;
using corvanetest::Exists;
using platform::ui::DialogOf;
using platform::ui::Headless;
using platform::ui::kIdApply;
using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::PropertySheet;
using platform::ui::Request;

namespace {

const std::vector<std::string> kWrapperProtocols = {"local", "ext", "pserver", "server", "fork"};

// ---------------------------------------------------------------------------------------------------
// The protocol list read from an "info" listing.

struct InfoCase {
    const char* name;
    std::string listing;
    std::vector<std::string> protocols;
};

void PrintTo(const InfoCase& c, std::ostream* out) {
    *out << c.name;
}

class ProtocolListTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(ProtocolListTest, ReadsTheNamesAfterTwoHeaderLines) {
    EXPECT_EQ(GetParam().protocols, corvane::ProtocolListOf(GetParam().listing));
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ProtocolListTest,
    ::testing::Values(
        InfoCase{"Typical", "CVS\r\nProtocols:\r\nlocal  here\r\next remote\r\n", {"local", "ext"}},
        InfoCase{"FewerThanThreeLines", "CVS\r\nProtocols:\r\n", {}}, InfoCase{"OneLine", "CVS only", {}},
        InfoCase{"LeadingSpaceAddsNothing", "a\r\nb\r\n  indented\r\nfork\r\n", {"fork"}},
        InfoCase{"EmptyLinesSkipped", "a\r\nb\r\n\r\n\r\ngserver x\r\n", {"gserver"}},
        InfoCase{"NameWithoutDescription", "a\r\nb\r\nkserver\r\n", {"kserver"}},
        InfoCase{"LastLineUnended", "a\r\nb\r\npserver", {"pserver"}},
        // Bare line feeds: no character of a name is lost.
        InfoCase{"BareLineFeeds", "a\nb\nlocal x\nfork\n", {"local", "fork"}}),
    [](const ::testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// The sheet

class GeneralPageTest : public corvanetest::IdeTest {
  protected:
    using Body = std::function<void(PropertySheet&, CCfgGeneral&)>;

    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }

    // SccRunScc with a responder that runs `body` on the General page; a sheet still open afterwards
    // is closed with `close`. Checked for descriptors left open.
    void RunSheet(const Body& body, int close = kIdOk) {
        bool ran = false;
        Headless::Instance().PushResponder([&](Request& request) {
            auto* sheet = DialogOf<PropertySheet>(request);
            EXPECT_NE(nullptr, sheet);
            if (sheet == nullptr) return kIdCancel;
            EXPECT_EQ("Corvane Options", sheet->Caption());
            EXPECT_EQ(nullptr, request.owner);
            EXPECT_EQ(3u, sheet->PageCount());
            auto* page = dynamic_cast<CCfgGeneral*>(&sheet->Page(0));
            EXPECT_NE(nullptr, page);
            if (page == nullptr) return kIdCancel;
            body(*sheet, *page);
            ran = true;
            return close;
        });
        const int before = CountOpenDescriptors();
        EXPECT_EQ(SCC_OK, SccRunScc(context_, reinterpret_cast<HWND>(0x77), 0, nullptr));
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccRunScc";
        EXPECT_TRUE(ran);
    }

    std::string Settings() const { return corvanetest::ReadFile(libraryDir_ + "config.ini"); }
    static std::string Saved(const char* key) { return corvane::ReadSetting("Cvs", key, "<missing>"); }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const Request& r : Headless::Instance().History())
            if (r.kind == Request::Kind::MessageBox) texts.push_back(r.text);
        return texts;
    }

    static int ItemOf(const CCfgGeneral& page, const std::string& protocol) {
        const auto& items = page.Get(IDC_CFGGENERAL_PROTOCOL).items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == protocol) return static_cast<int>(i);
        return -1;
    }

    // Writes the four General keys (in the same section as the provider's CVSROOT).
    void SaveGeneral(const std::string& root, const std::string& protocol, const std::string& level,
                     const std::string& encrypt, const std::string& client = corvanetest::Wrapper()) {
        corvanetest::WriteFile(libraryDir_ + "config.ini",
                               "[CVS]\nCVSCMD=" + client + "\nCVSROOT=" + root + "\nProtocol=" + protocol +
                                   "\nCompressionlevel=" + level + "\nIsEncryptCommun=" + encrypt + "\n");
    }
};

TEST_F(GeneralPageTest, OpensWithTheClientsProtocolsAndTheSavedSettings) {
    SaveGeneral(repository_, "SERV", "3", "1");
    RunSheet(
        [&](PropertySheet&, CCfgGeneral& page) {
            EXPECT_EQ(IDD_CFGGENERAL, page.TemplateId());
            EXPECT_EQ("General", page.Caption());
            EXPECT_EQ(kWrapperProtocols, page.Get(IDC_CFGGENERAL_PROTOCOL).items);
            // The saved protocol is a prefix of "server", letter case ignored.
            EXPECT_EQ(3, page.Selection(IDC_CFGGENERAL_PROTOCOL));
            EXPECT_EQ(repository_, page.Text(IDC_CFGGENERAL_REPOSITORY));
            EXPECT_EQ("3", page.Text(IDC_CFGGENERAL_LEVEL));
            EXPECT_TRUE(page.Checked(IDC_CFGGENERAL_ENCRYPT));
            const platform::ui::Control& spin = page.Get(IDC_CFGGENERAL_LEVEL_SPIN);
            EXPECT_EQ(1, spin.low);
            EXPECT_EQ(9, spin.high);
            EXPECT_EQ(IDC_CFGGENERAL_LEVEL, spin.buddy);
            EXPECT_EQ(512u, page.Get(IDC_CFGGENERAL_REPOSITORY).limit);
        },
        kIdCancel);
    // The "info" run went without the repository option, and the root came back.
    EXPECT_EQ(repository_, Context().cvsRoot);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GeneralPageTest, WithoutSavedSettingsTheFirstProtocolAndTheDefaultsShow) {
    WriteSettings(corvanetest::Wrapper(), "");
    Initialize();
    RunSheet(
        [&](PropertySheet& sheet, CCfgGeneral& page) {
            EXPECT_EQ(0, page.Selection(IDC_CFGGENERAL_PROTOCOL));
            EXPECT_EQ("", page.Text(IDC_CFGGENERAL_REPOSITORY));
            EXPECT_EQ("5", page.Text(IDC_CFGGENERAL_LEVEL));
            EXPECT_FALSE(page.Checked(IDC_CFGGENERAL_ENCRYPT));
            // An empty repository refuses the apply, and nothing is written.
            const std::string before = Settings();
            EXPECT_TRUE(sheet.Press(kIdOk));
            EXPECT_TRUE(sheet.IsOpen());
            EXPECT_EQ(before, Settings());
        },
        kIdCancel);
    EXPECT_EQ(std::vector<std::string>{"You must specify an Repository"}, Messages());
}

TEST_F(GeneralPageTest, ASavedProtocolNoLongerOfferedSelectsAndSavesTheFirst) {
    SaveGeneral(repository_, "gserver", "7", "0");
    RunSheet(
        [&](PropertySheet&, CCfgGeneral& page) { EXPECT_EQ(0, page.Selection(IDC_CFGGENERAL_PROTOCOL)); });
    EXPECT_EQ("local", Saved("Protocol"));
    EXPECT_EQ("7", Saved("Compressionlevel"));
    EXPECT_EQ("0", Saved("IsEncryptCommun"));
    EXPECT_EQ(repository_, Saved("Cvsroot"));
}

// What the level and repository boxes refuse, with the platform's own messages.
struct Refusal {
    const char* name;
    std::string level;
    std::string savedRoot; // empty: the test's repository
    const char* message;
};

void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

class RefusalTest : public GeneralPageTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, KeepsTheSheetOpenAndWritesNothing) {
    const Refusal& refusal = GetParam();
    // A root longer than the box takes can only come from the settings file (or the browser).
    SaveGeneral(refusal.savedRoot.empty() ? repository_ : refusal.savedRoot, "ext", "4", "0");
    const std::string before = Settings();
    RunSheet(
        [&](PropertySheet& sheet, CCfgGeneral& page) {
            page.Type(IDC_CFGGENERAL_LEVEL, refusal.level);
            EXPECT_TRUE(sheet.Press(kIdOk));
            EXPECT_TRUE(sheet.IsOpen());
            EXPECT_EQ(0u, sheet.ActivePage());
            // Nor can the user leave the page for the other one.
            EXPECT_FALSE(sheet.Activate(1));
        },
        kIdCancel);
    EXPECT_EQ(before, Settings());
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(refusal.message, messages[0]);
    EXPECT_EQ(refusal.message, messages[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusalTest,
    ::testing::Values(Refusal{"LevelZero", "0", "", "Please enter an integer between 1 and 9."},
                      Refusal{"LevelTen", "10", "", "Please enter an integer between 1 and 9."},
                      Refusal{"LevelNotANumber", "fast", "", "Please enter an integer."},
                      Refusal{"RepositoryTooLong", "5", std::string(513, 'r'),
                              "Please enter no more than 512 characters."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(GeneralPageTest, AppliedLevelAndEncryptionTakeEffectInTheContext) {
    FakeCvsEnvironment fake;
    const std::string record = scratch_.Sub("runs");
    fake.Set("FAKE_CVS_RECORD", record);
    fake.Set("FAKE_CVS_OUTPUT", "Fake client\r\nProtocols:\r\nlocal here\r\next remote\r\n");
    WriteSettings(corvanetest::FakeCvs(), repository_);
    Initialize();
    EXPECT_EQ(9, Context().compressionLevel);
    EXPECT_FALSE(Context().encryptCommunication);

    RunSheet([&](PropertySheet&, CCfgGeneral& page) {
        EXPECT_EQ((std::vector<std::string>{"local", "ext"}), page.Get(IDC_CFGGENERAL_PROTOCOL).items);
        page.Select(IDC_CFGGENERAL_PROTOCOL, 1);
        page.Type(IDC_CFGGENERAL_LEVEL, "5");
        page.Spin(IDC_CFGGENERAL_LEVEL_SPIN, -2);
        EXPECT_EQ("3", page.Text(IDC_CFGGENERAL_LEVEL));
        page.Press(IDC_CFGGENERAL_ENCRYPT);
    });
    EXPECT_EQ("3", Saved("Compressionlevel"));
    EXPECT_EQ("1", Saved("IsEncryptCommun"));
    EXPECT_EQ("ext", Saved("Protocol"));
    EXPECT_EQ(3, Context().compressionLevel);
    EXPECT_TRUE(Context().encryptCommunication);

    // The "info" run had no repository option; the next run has the new options.
    std::uint32_t exitCode = 1;
    EXPECT_EQ(0, Context().RunCvs(" update -d ", exitCode));
    const std::vector<RecordedRun> runs = ReadRecordedRuns(record);
    ASSERT_EQ(2u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"-z", "9", "-q", "info"}),
              std::vector<std::string>(runs[0].args.begin() + 1, runs[0].args.end()));
    EXPECT_EQ((std::vector<std::string>{"-z", "3", "-x", "-q", "-d", repository_, "update", "-d"}),
              std::vector<std::string>(runs[1].args.begin() + 1, runs[1].args.end()));
    // A context created later reads them too.
    Initialize();
    EXPECT_EQ(3, Context().compressionLevel);
    EXPECT_TRUE(Context().encryptCommunication);
}

// The client gives no protocol list when the page opens: the saved settings show all the same, the
// saved protocol is the one item of the list, and an apply writes back what was saved.
struct NoListCase {
    const char* name;
    bool missingClient;
    const char* exitCode;
    const char* output;
};

void PrintTo(const NoListCase& c, std::ostream* out) {
    *out << c.name;
}

class NoProtocolListTest : public GeneralPageTest, public ::testing::WithParamInterface<NoListCase> {};

TEST_P(NoProtocolListTest, ShowsTheSavedSettingsAndAnApplyKeepsThem) {
    FakeCvsEnvironment fake;
    const NoListCase& c = GetParam();
    SaveGeneral(repository_, "ext", "3", "1",
                c.missingClient ? scratch_.Sub("no-such-client") : corvanetest::FakeCvs());
    Initialize();
    if (c.exitCode != nullptr) fake.Set("FAKE_CVS_EXIT", c.exitCode);
    if (c.output != nullptr) fake.Set("FAKE_CVS_OUTPUT", c.output);
    RunSheet([&](PropertySheet&, CCfgGeneral& page) {
        EXPECT_EQ(std::vector<std::string>{"ext"}, page.Get(IDC_CFGGENERAL_PROTOCOL).items);
        EXPECT_EQ(0, page.Selection(IDC_CFGGENERAL_PROTOCOL));
        EXPECT_EQ(repository_, page.Text(IDC_CFGGENERAL_REPOSITORY));
        EXPECT_EQ("3", page.Text(IDC_CFGGENERAL_LEVEL));
        EXPECT_TRUE(page.Checked(IDC_CFGGENERAL_ENCRYPT));
    });
    EXPECT_EQ("ext", Saved("Protocol"));
    EXPECT_EQ("3", Saved("Compressionlevel"));
    EXPECT_EQ("1", Saved("IsEncryptCommun"));
    EXPECT_EQ(repository_, Saved("Cvsroot"));
    EXPECT_EQ(repository_, Context().cvsRoot);
    EXPECT_EQ(3, Context().compressionLevel);
    EXPECT_TRUE(Context().encryptCommunication);
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Clients, NoProtocolListTest,
    ::testing::Values(NoListCase{"InfoFails", false, "1", "a\r\nb\r\nlocal here\r\n"},
                      NoListCase{"ClientMissing", true, nullptr, nullptr},
                      NoListCase{"InfoListsNoProtocol", false, nullptr, "CVS\r\nProtocols:\r\n"}),
    [](const ::testing::TestParamInfo<NoListCase>& info) { return std::string(info.param.name); });

TEST_F(GeneralPageTest, WithoutAListOrASavedProtocolTheListStaysEmpty) {
    FakeCvsEnvironment fake;
    fake.Set("FAKE_CVS_EXIT", "1");
    WriteSettings(corvanetest::FakeCvs(), repository_);
    Initialize();
    RunSheet(
        [&](PropertySheet&, CCfgGeneral& page) {
            EXPECT_TRUE(page.Get(IDC_CFGGENERAL_PROTOCOL).items.empty());
            EXPECT_EQ(-1, page.Selection(IDC_CFGGENERAL_PROTOCOL));
            // The repository is the saved root all the same.
            EXPECT_EQ(repository_, page.Text(IDC_CFGGENERAL_REPOSITORY));
            EXPECT_EQ("5", page.Text(IDC_CFGGENERAL_LEVEL));
        },
        kIdCancel);
    EXPECT_EQ(repository_, Context().cvsRoot);
}

TEST_F(GeneralPageTest, LocalCreatesAMissingRepositoryWithTheRealClient) {
    const std::string fresh = scratch_.Sub("fresh-repository");
    RunSheet([&](PropertySheet&, CCfgGeneral& page) {
        page.Select(IDC_CFGGENERAL_PROTOCOL, ItemOf(page, "local"));
        page.Type(IDC_CFGGENERAL_REPOSITORY, fresh);
    });
    EXPECT_EQ(std::vector<std::string>{"Corvane will initial this folder"}, Messages());
    EXPECT_TRUE(Exists(fresh + "/CVSROOT/modules"));
    EXPECT_EQ(fresh, Context().cvsRoot);
    EXPECT_EQ(fresh, Saved("Cvsroot"));
    EXPECT_EQ(fresh, corvane::ReadSetting("CVS", "CVSROOT"));
    EXPECT_EQ("local", Saved("Protocol"));

    // The new repository works: a project can be imported into it and listed.
    std::uint32_t exitCode = 1;
    std::vector<char> listing(10240, '\0');
    EXPECT_EQ(0, Context().RunCvs("ls", exitCode, listing.data(), 10240));
    EXPECT_EQ(0u, exitCode);
    EXPECT_NE(std::string::npos, std::string(listing.data()).find("CVSROOT"));
}

TEST_F(GeneralPageTest, LocalWithAnExistingRepositoryAndOtherProtocolsRunNoInit) {
    FakeCvsEnvironment fake;
    const std::string record = scratch_.Sub("runs");
    fake.Set("FAKE_CVS_RECORD", record);
    // The client names its protocols in its own letter case; only "local" exactly triggers the check.
    fake.Set("FAKE_CVS_OUTPUT", "Fake client\r\nProtocols:\r\nlocal here\r\nLocal other\r\n");
    WriteSettings(corvanetest::FakeCvs(), repository_);
    Initialize();
    const std::string missing = scratch_.Sub("not-a-repository");
    for (const std::string& choice : {std::string("local"), std::string("Local")}) {
        RunSheet([&](PropertySheet&, CCfgGeneral& page) {
            page.Select(IDC_CFGGENERAL_PROTOCOL, ItemOf(page, choice));
            page.Type(IDC_CFGGENERAL_REPOSITORY, choice == "local" ? repository_ : missing);
        });
        EXPECT_EQ(choice, Saved("Protocol"));
    }
    EXPECT_TRUE(Messages().empty());
    for (const RecordedRun& run : ReadRecordedRuns(record))
        EXPECT_EQ("info", run.args.back()) << "a run other than info";
    EXPECT_FALSE(Exists(missing));
}

TEST_F(GeneralPageTest, AFailedInitIsReportedAndTheSettingsAreWrittenAllTheSame) {
    // A folder below a file cannot be made.
    corvanetest::WriteFile(scratch_.Sub("plain-file"), "not a folder\n");
    const std::string impossible = scratch_.Sub("plain-file/repository");
    RunSheet([&](PropertySheet&, CCfgGeneral& page) {
        page.Select(IDC_CFGGENERAL_PROTOCOL, ItemOf(page, "local"));
        page.Type(IDC_CFGGENERAL_REPOSITORY, impossible);
    });
    EXPECT_EQ((std::vector<std::string>{"Corvane will initial this folder",
                                        "Initial fails.you must init this repository manually"}),
              Messages());
    EXPECT_EQ(impossible, Saved("Cvsroot"));
    EXPECT_EQ(impossible, Context().cvsRoot);
}

TEST_F(GeneralPageTest, BrowsePutsTheFolderIntoTheRepositoryBox) {
    const std::string folder = scratch_.Sub("picked");
    RunSheet(
        [&](PropertySheet& sheet, CCfgGeneral& page) {
            page.Select(IDC_CFGGENERAL_PROTOCOL, ItemOf(page, "ext"));
            // Cancelled: nothing changes.
            Headless::Instance().PushAnswer(kIdCancel);
            page.Press(IDC_CFGGENERAL_BROWSE);
            EXPECT_EQ(repository_, page.Text(IDC_CFGGENERAL_REPOSITORY));
            EXPECT_FALSE(sheet.ApplyEnabled());

            Headless::Instance().PushResponder([&](Request& request) {
                EXPECT_EQ(Request::Kind::FolderBrowser, request.kind);
                EXPECT_EQ("Please select the location of the Repository.", request.text);
                EXPECT_EQ(page.Window(), request.owner);
                request.folder = folder;
                return kIdOk;
            });
            page.Press(IDC_CFGGENERAL_BROWSE);
            EXPECT_EQ(folder, page.Text(IDC_CFGGENERAL_REPOSITORY));
            EXPECT_TRUE(page.IsModified());
            EXPECT_TRUE(sheet.Press(kIdApply));
            EXPECT_FALSE(sheet.ApplyEnabled());
            EXPECT_EQ(folder, Saved("Cvsroot"));
        },
        kIdCancel);
    // Cancel after an Apply keeps what was applied.
    EXPECT_EQ(folder, Saved("Cvsroot"));
    EXPECT_EQ("ext", Saved("Protocol"));
}

TEST_F(GeneralPageTest, TheSheetFillsAnEmptyWorkingFolderAndCancelWritesNothing) {
    ASSERT_TRUE(Context().workingDirectory.empty());
    const std::string before = Settings();
    RunSheet([&](PropertySheet&, CCfgGeneral& page) { page.Type(IDC_CFGGENERAL_LEVEL, "2"); }, kIdCancel);
    EXPECT_EQ(before, Settings());
    EXPECT_EQ(fs::current_path().string(), Context().workingDirectory);
    EXPECT_EQ(9, Context().compressionLevel);

    // A working folder that is set stays.
    Context().workingDirectory = scratch_.path();
    Headless::Instance().PushAnswer(kIdCancel);
    EXPECT_EQ(SCC_OK, SccRunScc(context_, nullptr, 0, nullptr));
    EXPECT_EQ(scratch_.path(), Context().workingDirectory);
}

TEST_F(GeneralPageTest, ASheetThatCannotBeShownStillReturnsOk) {
    // Nothing queued: the sheet is shown to nobody.
    EXPECT_EQ(SCC_OK, SccRunScc(context_, nullptr, 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccRunScc(nullptr, nullptr, 0, nullptr));
}

// The client line: what the client in the path box answered, or why it does not start. Each client
// here counts its own starts, so that the test sees that none is asked twice and none while typing.
TEST_F(GeneralPageTest, TheClientLineShowsTheAnswerOrWhyTheClientDoesNotStart) {
    const auto client = [&](const std::string& name, const std::string& banner) {
        const std::string path = scratch_.Sub("clients") + "/" + name;
        corvanetest::WriteFile(path, "#!/bin/sh\necho started >>'" + path + ".starts'\nprintf '" + banner +
                                         "\\n'\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    };
    const auto starts = [](const std::string& path) {
        const std::string text = Exists(path + ".starts") ? corvanetest::ReadFile(path + ".starts") : "";
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    const std::string gnu = client("gnu-cvs", "Concurrent Versions System (CVS) 1.12.13 (client/server)");
    const std::string other = client("other-cvs", "Other CVS client 2.5");
    const std::string missing = scratch_.Sub("clients") + "/no-such-cvs";
    const std::string notAProgram = scratch_.Sub("clients") + "/readme.txt";
    corvanetest::WriteFile(notAProgram, "not a program\n");
    SaveGeneral(repository_, "local", "5", "0", gnu);
    Initialize();

    RunSheet([&](PropertySheet& sheet, CCfgGeneral& page) {
        EXPECT_EQ("CVS client", page.Text(IDC_CFGGENERAL_CLIENT_LABEL));
        EXPECT_EQ(gnu, page.Text(IDC_CFGGENERAL_CLIENT_PATH));
        EXPECT_EQ("Client: GNU CVS 1.12.13", page.Text(IDC_CFGGENERAL_CLIENT));
        // The protocol list and the client line share one start of the client.
        EXPECT_EQ(1, starts(gnu));
        EXPECT_FALSE(sheet.ApplyEnabled());

        struct Step {
            std::string path;
            std::string line;
        };
        const std::vector<Step> steps = {
            {missing, "Client: not found"},
            {notAProgram, "Client: could not be started: Permission denied"},
            {"", "Client: not set"},
            {other, "Client: Other CVS client 2.5"},
            {gnu, "Client: GNU CVS 1.12.13"},
        };
        for (const Step& step : steps) {
            // Typing shows nothing new and starts nothing; leaving the box asks the client.
            const std::string before = page.Text(IDC_CFGGENERAL_CLIENT);
            EXPECT_TRUE(page.Type(IDC_CFGGENERAL_CLIENT_PATH, step.path));
            EXPECT_EQ(before, page.Text(IDC_CFGGENERAL_CLIENT)) << step.path;
            EXPECT_TRUE(page.Leave(IDC_CFGGENERAL_CLIENT_PATH));
            EXPECT_EQ(step.line, page.Text(IDC_CFGGENERAL_CLIENT)) << step.path;
            EXPECT_TRUE(page.Press(IDC_CFGGENERAL_CLIENT_TEST));
            EXPECT_EQ(step.line, page.Text(IDC_CFGGENERAL_CLIENT)) << step.path;
        }
        // Each client answered once, however often it was named, left and tested.
        EXPECT_EQ(1, starts(gnu));
        EXPECT_EQ(1, starts(other));

        // The path the user keeps is saved at OK, and the context runs it from now on.
        page.Type(IDC_CFGGENERAL_CLIENT_PATH, other);
    });
    EXPECT_EQ(other, Saved("CVSCMD"));
    EXPECT_EQ(other, Context().cvsExecutable);
    EXPECT_EQ(1, starts(other));
    EXPECT_TRUE(Messages().empty());
}

// The page with a remote root configured, on every root kind with each client: the list is the
// client's (its "info" runs without the root, so no server is asked), the saved root and the protocol
// of its kind show, and after OK the context reaches the repository through that root with the level
// just saved.
class GeneralPageOnEveryRoot : public corvanetest::OnEveryRoot<GeneralPageTest> {};

TEST_P(GeneralPageOnEveryRoot, ListsTheProtocolsAndKeepsTheRemoteRoot) {
    const std::string protocol = corvanetest::RootKindName(Kind());
    SaveGeneral(root_, protocol, "3", "0", ClientProgram());
    Initialize();
    RunSheet([&](PropertySheet&, CCfgGeneral& page) {
        EXPECT_EQ(kWrapperProtocols, page.Get(IDC_CFGGENERAL_PROTOCOL).items);
        EXPECT_EQ(ItemOf(page, protocol), page.Selection(IDC_CFGGENERAL_PROTOCOL));
        EXPECT_EQ(root_, page.Text(IDC_CFGGENERAL_REPOSITORY));
        EXPECT_EQ("3", page.Text(IDC_CFGGENERAL_LEVEL));
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(protocol, Saved("Protocol"));
    EXPECT_EQ(root_, Saved("Cvsroot"));
    EXPECT_EQ(root_, Context().cvsRoot);
    EXPECT_EQ(3, Context().compressionLevel);

    // The context still reaches the repository: a new project is created in it.
    const std::string project = workDir_ + "/App";
    fs::create_directories(project);
    ASSERT_EQ(SCC_OK, Open("App", project));
    EXPECT_TRUE(Exists(repository_ + "/App"));
    EXPECT_EQ(root_ + "\n", corvanetest::ReadFile(project + "/CVS/Root"));
}

INSTANTIATE_TEST_SUITE_P(Roots, GeneralPageOnEveryRoot, corvanetest::EveryRoot(), corvanetest::RootParamName);

} // namespace
