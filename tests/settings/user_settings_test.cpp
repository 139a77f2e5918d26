// Settings of a standard user: the machine's config.ini beside the library is not the user's to write
// (a read-only file, as an install for every user of the machine leaves it), so every change of the
// options sheet goes to the user's own file, is read over the machine's defaults by the next context
// and the next process, and the idle folder is the user's temporary one. A write that reaches no file
// is shown to the user and not answered with success. Driven headlessly through SccRunScc.
#include "fixtures/ide_support.h"
#include "fixtures/test_support.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "context/provider_context.h"
#include "context/settings_file.h"
#include "filetypes/file_type_page.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "resources/resource.h"
#include "settings/general_page.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using corvane::CCfgGeneral;
using corvane::CDlgCHGFiletp;
using corvane::CDlgSFT;
using corvanetest::ReadFile;
using corvanetest::WriteFile;
using platform::ui::DialogOf;
using platform::ui::Headless;
using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::PropertySheet;
using platform::ui::Request;

namespace {

void EnterRule(const std::string& extension, int kindItem) {
    Headless::Instance().PushResponder([extension, kindItem](Request& request) {
        auto* dialog = DialogOf<CDlgSFT>(request);
        EXPECT_NE(nullptr, dialog);
        if (dialog == nullptr) return kIdCancel;
        dialog->Type(IDC_SFT_EXTENSION, extension);
        dialog->Select(IDC_SFT_KIND, kindItem);
        dialog->Press(kIdOk);
        return kIdOk;
    });
}

int RowOf(const CDlgCHGFiletp& page, const std::string& extension) {
    const auto& rows = page.Get(IDC_CHGFILETP_LIST).rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].empty() && rows[i][0] == extension) return static_cast<int>(i);
    return -1;
}

class UserSettingsTest : public corvanetest::IdeTest {
  protected:
    using Body = std::function<void(PropertySheet&, CCfgGeneral&, CDlgCHGFiletp&)>;

    void SetUp() override {
        IdeTest::SetUp();
        machine_ = libraryDir_ + "config.ini";
        user_ = userDir_ + "appdata/Corvane/config.ini";
        WriteFile(machine_, "[CVS]\nCVSCMD=" + corvanetest::Wrapper() + "\nCVSROOT=" + repository_ +
                                "\n\n[Filetypes]\ncpp=TEXT\nico=BINARY\nold=TEXT\n");
        // Read-only: the profile services write no file without write bits, whoever runs the tests.
        ASSERT_EQ(0, chmod(machine_.c_str(), 0444));
        machineText_ = ReadFile(machine_);
        NewProcess();
    }

    void TearDown() override {
        chmod(machine_.c_str(), 0644);
        chmod(user_.c_str(), 0644);
        IdeTest::TearDown();
    }

    // What a new IDE process finds: the rules read at load time, then a new context.
    void NewProcess() {
        Uninitialize();
        corvane::ReplaceFileTypes(corvane::FileTypeMap());
        corvane::LoadFileTypes();
        Initialize();
    }

    corvane::ProviderContext& Context() { return *corvane::ContextOf(context_); }

    // SccRunScc with a responder that runs `body` with both pages and closes a sheet still open with
    // `close`; returns what SccRunScc answered.
    SCCRTN RunSheet(const Body& body, int close = kIdOk) {
        bool ran = false;
        Headless::Instance().PushResponder([&](Request& request) {
            auto* sheet = DialogOf<PropertySheet>(request);
            EXPECT_NE(nullptr, sheet);
            if (sheet == nullptr) return kIdCancel;
            auto* general = dynamic_cast<CCfgGeneral*>(&sheet->Page(0));
            auto* types = dynamic_cast<CDlgCHGFiletp*>(&sheet->Page(1));
            EXPECT_TRUE(general != nullptr && types != nullptr);
            if (general == nullptr || types == nullptr) return kIdCancel;
            body(*sheet, *general, *types);
            ran = true;
            return close;
        });
        const SCCRTN result = SccRunScc(context_, nullptr, 0, nullptr);
        EXPECT_TRUE(ran);
        return result;
    }

    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const Request& r : Headless::Instance().History())
            if (r.kind == Request::Kind::MessageBox) texts.push_back(r.text);
        return texts;
    }

    // Changes every General setting and the rules: removes "old", adds "xyz" as BINARY.
    void ChangeEverything(PropertySheet& sheet, CCfgGeneral& general, CDlgCHGFiletp& types) {
        general.Type(IDC_CFGGENERAL_REPOSITORY, otherRoot_);
        general.Select(IDC_CFGGENERAL_PROTOCOL, 1); // ext
        general.Type(IDC_CFGGENERAL_LEVEL, "3");
        general.Press(IDC_CFGGENERAL_ENCRYPT);
        ASSERT_TRUE(sheet.Activate(1));
        const int row = RowOf(types, "old");
        ASSERT_LE(0, row);
        ASSERT_TRUE(types.Select(IDC_CHGFILETP_LIST, row));
        types.Press(IDC_CHGFILETP_REMOVE);
        EnterRule("xyz", 1);
        types.Press(IDC_CHGFILETP_ADD);
    }

    std::string machine_, user_, machineText_;
    std::string otherRoot_ = ":pserver:me@127.0.0.1:/elsewhere";
};

TEST_F(UserSettingsTest, AStandardUserKeepsEveryChangeInTheirOwnFile) {
    EXPECT_TRUE(corvane::SettingsArePerUser());
    EXPECT_EQ(SCC_OK, RunSheet([&](PropertySheet& sheet, CCfgGeneral& general, CDlgCHGFiletp& types) {
                  ChangeEverything(sheet, general, types);
              }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(machineText_, ReadFile(machine_)) << "the machine's defaults are never written";
    ASSERT_TRUE(fs::is_regular_file(user_));

    // The IDE closes its context and a new process starts one: every change is there, and what the
    // user never changed comes from the machine's defaults.
    NewProcess();
    EXPECT_EQ(otherRoot_, Context().cvsRoot);
    EXPECT_EQ(corvanetest::Wrapper(), corvane::ReadSetting("CVS", "CVSCMD"));
    // The client the user left as it was is not copied: it follows the machine's default.
    EXPECT_EQ(std::string::npos, ReadFile(user_).find("CVSCMD")) << ReadFile(user_);
    EXPECT_EQ(3, Context().compressionLevel);
    EXPECT_TRUE(Context().encryptCommunication);
    const corvane::FileTypeMap rules = corvane::CopyFileTypes();
    EXPECT_EQ("BINARY", rules.at("xyz"));
    EXPECT_EQ("TEXT", rules.at("cpp"));
    EXPECT_EQ(0u, rules.count("old")) << "a removed machine rule stays removed";
    EXPECT_EQ(SCC_OK, RunSheet(
                          [&](PropertySheet&, CCfgGeneral& general, CDlgCHGFiletp&) {
                              EXPECT_EQ(otherRoot_, general.Text(IDC_CFGGENERAL_REPOSITORY));
                              EXPECT_EQ(1, general.Selection(IDC_CFGGENERAL_PROTOCOL));
                              EXPECT_EQ("3", general.Text(IDC_CFGGENERAL_LEVEL));
                              EXPECT_TRUE(general.Checked(IDC_CFGGENERAL_ENCRYPT));
                          },
                          kIdCancel));

    // Without a project the context waits in the user's temporary folder, not beside the library.
    EXPECT_EQ(SCC_OK, Close());
    EXPECT_EQ(userDir_ + "temp/Corvane", Context().workingDirectory);
    EXPECT_TRUE(fs::is_directory(userDir_ + "temp/Corvane"));
    EXPECT_FALSE(fs::exists(libraryDir_ + "temp"));
}

TEST_F(UserSettingsTest, AWritableLibraryFolderKeepsItsOneFileAsBefore) {
    ASSERT_EQ(0, chmod(machine_.c_str(), 0644));
    EXPECT_FALSE(corvane::SettingsArePerUser());
    EXPECT_EQ(SCC_OK, RunSheet([&](PropertySheet& sheet, CCfgGeneral& general, CDlgCHGFiletp& types) {
                  ChangeEverything(sheet, general, types);
              }));
    EXPECT_FALSE(fs::exists(userDir_ + "appdata/Corvane"));
    const std::string text = ReadFile(machine_);
    EXPECT_NE(std::string::npos, text.find("CVSROOT=" + otherRoot_ + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find("xyz=BINARY\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("old=")) << text;
    EXPECT_EQ(SCC_OK, Close());
    EXPECT_EQ(libraryDir_ + "temp", Context().workingDirectory);
}

// A write that reaches no file: the machine's file is read-only and so is the user's own.
struct FailedWrite {
    const char* name;
    std::function<void(PropertySheet&, CCfgGeneral&, CDlgCHGFiletp&)> act;
    std::size_t messages; // the failure is shown this many times
};

void PrintTo(const FailedWrite& c, std::ostream* out) {
    *out << c.name;
}

class FailedWriteTest : public UserSettingsTest, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(FailedWriteTest, IsShownOnThePageAndNotAnsweredOk) {
    WriteFile(user_, "[Cvs]\nProtocol=fork\n");
    ASSERT_EQ(0, chmod(user_.c_str(), 0444));
    const std::string userText = ReadFile(user_);
    EXPECT_EQ(SCC_E_NONSPECIFICERROR,
              RunSheet([&](PropertySheet& sheet, CCfgGeneral& general,
                           CDlgCHGFiletp& types) { GetParam().act(sheet, general, types); },
                       kIdCancel));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(GetParam().messages, messages.size());
    for (const std::string& text : messages)
        EXPECT_EQ("The settings could not be saved: " + user_ +
                      " cannot be written. Your changes are not kept.",
                  text);
    EXPECT_EQ(machineText_, ReadFile(machine_));
    EXPECT_EQ(userText, ReadFile(user_));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FailedWriteTest,
    ::testing::Values(
        // OK writes the General page's settings: the sheet stays open on it with the user's values.
        FailedWrite{"GeneralPageOk",
                    [](PropertySheet& sheet, CCfgGeneral& general, CDlgCHGFiletp&) {
                        general.Type(IDC_CFGGENERAL_LEVEL, "2");
                        EXPECT_TRUE(sheet.Press(kIdOk));
                        EXPECT_TRUE(sheet.IsOpen());
                        EXPECT_EQ("2", general.Text(IDC_CFGGENERAL_LEVEL));
                    },
                    1},
        FailedWrite{"FileTypePageRemove",
                    [](PropertySheet& sheet, CCfgGeneral&, CDlgCHGFiletp& types) {
                        ASSERT_TRUE(sheet.Activate(1));
                        ASSERT_TRUE(types.Select(IDC_CHGFILETP_LIST, RowOf(types, "cpp")));
                        types.Press(IDC_CHGFILETP_REMOVE);
                    },
                    1},
        // Apply: the General page fails first and keeps the sheet open; the File Type page's own
        // apply fails too.
        FailedWrite{"BothPagesApply",
                    [](PropertySheet& sheet, CCfgGeneral&, CDlgCHGFiletp& types) {
                        ASSERT_TRUE(sheet.Activate(1));
                        EnterRule("new", 0);
                        types.Press(IDC_CHGFILETP_ADD);
                        EXPECT_TRUE(sheet.Press(platform::ui::kIdApply));
                        EXPECT_TRUE(sheet.IsOpen());
                    },
                    1}),
    [](const ::testing::TestParamInfo<FailedWrite>& info) { return std::string(info.param.name); });

} // namespace
