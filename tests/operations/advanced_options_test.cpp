// The Advanced options of the commands: the records SccGetCommandOptions makes and looks up, the
// dialogs that fill them, and what Get, Check Out, Check In, Add, Undo and Remove do with them, on every
// root kind with both clients.
#include "context/settings_file.h"
#include "operations/advanced_dialogs.h"
#include "operations/options_record.h"
#include "operations_fixture.h"
#include "platform/dialogs.h"
#include "resources/resource.h"
#include "settings/commands_page.h"
#include "settings/general_page.h"

#include <sys/stat.h>

#include <functional>

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using corvane::CDlgAdvAdd;
using corvane::CDlgAdvCheckin;
using corvane::CDlgAdvGet;
using corvane::CDlgAdvRemove;
using corvane::CDlgAdvUndo;

class AdvancedFixture : public OperationsTest {
  protected:
    // A Get (or Check Out) record at a tag or branch, a date, or back on the trunk.
    LPCMDOPTS GetRecord(int command, int at, const std::string& value = std::string()) {
        return Made<CDlgAdvGet>(command, [&](CDlgAdvGet& d) {
            EXPECT_TRUE(d.Choose(IDC_ADVGET_AT, at));
            if (at == CDlgAdvGet::kTagOrBranch) EXPECT_TRUE(d.Type(IDC_ADVGET_TAG, value));
            if (at == CDlgAdvGet::kDate) EXPECT_TRUE(d.Type(IDC_ADVGET_DATE, value));
        });
    }

    SCCRTN Get(const std::vector<std::string>& paths, LPCMDOPTS record, LONG flags = 0) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), flags, record);
        });
    }
    SCCRTN CheckoutWith(const std::vector<std::string>& paths, LPCMDOPTS record) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccCheckout(context_, Owner(), static_cast<LONG>(names.size()), names.data(), "", 0,
                               record);
        });
    }
    SCCRTN UndoWith(const std::vector<std::string>& paths, LPCMDOPTS record) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccUncheckout(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, record);
        });
    }
    SCCRTN CheckinWith(const std::string& path, LPCMDOPTS record) {
        std::string copy = path;
        LPSTR names[] = {copy.data()};
        return NoLeak([&] { return SccCheckin(context_, Owner(), 1, names, "on the branch", 0, record); });
    }
    SCCRTN AddWith(const std::string& path, LPCMDOPTS record) {
        LPCSTR names[] = {path.c_str()};
        LONG flags[] = {0};
        return NoLeak([&] { return SccAdd(context_, Owner(), 1, names, "added", flags, record); });
    }
    SCCRTN RemoveWith(const std::string& path, LPCMDOPTS record) {
        LPCSTR names[] = {path.c_str()};
        return NoLeak([&] { return SccRemove(context_, Owner(), 1, names, "gone", 0, record); });
    }

    // The Entries line of `name` in the folder `folder` of the project ("" for the project folder).
    std::string EntryLine(const std::string& name, const std::string& folder = std::string()) {
        const std::string entries = ReadFile(Path(folder.empty() ? "CVS/Entries" : folder + "/CVS/Entries"));
        const std::string start = "/" + name + "/";
        const std::size_t at = entries.find(start);
        if (at == std::string::npos) return std::string();
        return entries.substr(at, entries.find('\n', at) - at);
    }
    // The sticky field of an Entries line (its last field): "Trel1", "D2026.12.20.10.00.00", "".
    static std::string StickyOf(const std::string& line) { return line.substr(line.rfind('/') + 1); }

    // The date of revision `revision` of `name` as the client's -D takes it ("2026-12-25 12:40:00").
    std::string RevisionDate(const std::string& name, const std::string& revision) {
        std::string log;
        EXPECT_EQ(0, Cvs(workDir_, "log -N -r" + revision + " " + ShellQuote(name), &log));
        const std::size_t at = log.find("date: ");
        return at == std::string::npos ? std::string() : log.substr(at + 6, 19);
    }

    bool Told(const std::string& part) const {
        for (const std::string& text : textOut_.texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
};

// ---------------------------------------------------------------------------------------------------
// The protocol, the dialogs and the records: the local root and the stand-in client

class AdvancedOptionsTest : public AdvancedFixture {};

TEST_F(AdvancedOptionsTest, TheQuestionNamesTheCommandsThatHaveADialog) {
    MakeProject({{"a.txt", "a\n"}});
    for (int command = 0; command <= 12; ++command) {
        const bool has = command <= SCC_COMMAND_HISTORY || command == SCC_COMMAND_OPTIONS;
        for (void* context : {context_, static_cast<void*>(nullptr)})
            EXPECT_EQ(has ? SCC_I_ADV_SUPPORT : SCC_E_OPNOTSUPPORTED,
                      SccGetCommandOptions(context, Owner(), static_cast<SCCCOMMAND>(command), nullptr))
                << command;
    }
    // Rename and Properties have no dialog: nothing is shown and nothing made.
    for (const SCCCOMMAND command : {SCC_COMMAND_RENAME, SCC_COMMAND_PROPERTIES}) {
        LPCMDOPTS record = nullptr;
        EXPECT_EQ(SCC_E_OPNOTSUPPORTED, SccGetCommandOptions(context_, Owner(), command, &record));
        EXPECT_EQ(nullptr, record);
    }
    EXPECT_TRUE(ui::Headless::Instance().History().empty());
}

TEST_F(AdvancedOptionsTest, ARecordPassedAgainShowsTheFirstChoicesAndCancelLeavesIt) {
    MakeProject({{"a.txt", "a\n"}});
    ASSERT_EQ(0, Cvs(workDir_, "tag rel1 a.txt"));
    ASSERT_EQ(0, Cvs(workDir_, "tag -b br1 a.txt"));

    // Nothing is made when the first dialog is cancelled, or cannot be shown.
    LPCMDOPTS record = nullptr;
    EXPECT_EQ(SCC_I_OPERATIONCANCELED,
              Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [](CDlgAdvGet& d) { d.Press(ui::kIdCancel); }));
    EXPECT_EQ(nullptr, record);
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, SccGetCommandOptions(context_, Owner(), SCC_COMMAND_GET, &record));
    EXPECT_EQ(nullptr, record);

    // The first dialog lists the project folder's tags and branches; picking one names it.
    EXPECT_EQ(
        SCC_OK, Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [](CDlgAdvGet& d) {
            EXPECT_EQ("Advanced Get Options", d.Caption());
            EXPECT_EQ(CDlgAdvGet::kCurrent, d.Selection(IDC_ADVGET_AT));
            EXPECT_FALSE(d.Enabled(IDC_ADVGET_TAG));
            EXPECT_TRUE(d.Checked(IDC_ADVGET_FOLDERS));
            const std::vector<std::string> tags = d.Get(IDC_ADVGET_TAGS).items;
            // The import's vendor branch and release tag are the repository's too.
            EXPECT_EQ((std::vector<std::string>{"br1 (branch)", "rel1", "start", "vendor (branch)"}), tags);
            EXPECT_TRUE(d.Choose(IDC_ADVGET_AT, CDlgAdvGet::kTagOrBranch));
            EXPECT_TRUE(d.Enabled(IDC_ADVGET_TAG));
            EXPECT_TRUE(d.Select(IDC_ADVGET_TAGS, 0));
            EXPECT_EQ("br1", d.Text(IDC_ADVGET_TAG));
            EXPECT_TRUE(d.Press(IDC_ADVGET_FOLDERS));
            EXPECT_TRUE(d.Press(IDC_ADVGET_PRUNE));
            EXPECT_TRUE(d.Press(ui::kIdOk));
        }));
    ASSERT_NE(nullptr, record);
    const LPCMDOPTS first = record;
    const auto& made = *static_cast<const corvane::OptionsRecord*>(record);
    EXPECT_EQ(corvane::kOptionsRecordVersion, made.version);
    EXPECT_EQ(sizeof(corvane::OptionsRecord), made.size);

    // Passed again: the dialog shows the first choices; Cancel changes nothing.
    const auto shownAgain = [](CDlgAdvGet& d) {
        EXPECT_EQ(CDlgAdvGet::kTagOrBranch, d.Selection(IDC_ADVGET_AT));
        EXPECT_EQ("br1", d.Text(IDC_ADVGET_TAG));
        EXPECT_FALSE(d.Checked(IDC_ADVGET_FOLDERS));
        EXPECT_TRUE(d.Checked(IDC_ADVGET_PRUNE));
    };
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [&](CDlgAdvGet& d) {
                  shownAgain(d);
                  EXPECT_TRUE(d.Choose(IDC_ADVGET_AT, CDlgAdvGet::kTrunk));
                  EXPECT_TRUE(d.Press(ui::kIdCancel));
              }));
    EXPECT_EQ(first, record);
    EXPECT_EQ(corvane::GetChoice::At::TagOrBranch, made.get.at);
    EXPECT_EQ("-r br1 -P ", corvane::UpdateOptionsOf(made.get));

    // OK updates the same record in place.
    EXPECT_EQ(SCC_OK, Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [&](CDlgAdvGet& d) {
                  shownAgain(d);
                  EXPECT_TRUE(d.Choose(IDC_ADVGET_AT, CDlgAdvGet::kTrunk));
                  EXPECT_TRUE(d.Press(IDC_ADVGET_FOLDERS));
                  EXPECT_TRUE(d.Press(ui::kIdOk));
              }));
    EXPECT_EQ(first, record);
    EXPECT_EQ("-d -A -P ", corvane::UpdateOptionsOf(made.get));
    EXPECT_EQ(1u, Context().optionsRecords.size());

    // The other dialogs keep their choices the same way.
    LPCMDOPTS checkin = Made<CDlgAdvCheckin>(SCC_COMMAND_CHECKIN, [](CDlgAdvCheckin& d) {
        EXPECT_EQ("", d.Text(IDC_ADVCHECKIN_NOTE)) << "the project folder is on the trunk";
        d.Press(IDC_ADVCHECKIN_KEEP);
    });
    EXPECT_EQ(SCC_I_OPERATIONCANCELED,
              Advanced<CDlgAdvCheckin>(SCC_COMMAND_CHECKIN, checkin, [](CDlgAdvCheckin& d) {
                  EXPECT_TRUE(d.Checked(IDC_ADVCHECKIN_KEEP));
                  d.Press(ui::kIdCancel);
              }));
    LPCMDOPTS add = Made<CDlgAdvAdd>(SCC_COMMAND_ADD, [](CDlgAdvAdd& d) { d.Choose(IDC_ADVADD_MODE, 3); });
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, Advanced<CDlgAdvAdd>(SCC_COMMAND_ADD, add, [](CDlgAdvAdd& d) {
                  EXPECT_EQ(3, d.Selection(IDC_ADVADD_MODE));
                  d.Press(ui::kIdCancel);
              }));
    LPCMDOPTS remove = Made<CDlgAdvRemove>(SCC_COMMAND_REMOVE, [](CDlgAdvRemove& d) {
        EXPECT_TRUE(d.Enabled(IDC_ADVREMOVE_COMMIT));
        d.Press(IDC_ADVREMOVE_KEEP);
        // Keeping the files commits the removal: the client refuses to commit one of a file still there.
        EXPECT_TRUE(d.Checked(IDC_ADVREMOVE_COMMIT));
        EXPECT_FALSE(d.Enabled(IDC_ADVREMOVE_COMMIT));
    });
    EXPECT_EQ(SCC_I_OPERATIONCANCELED,
              Advanced<CDlgAdvRemove>(SCC_COMMAND_REMOVE, remove, [](CDlgAdvRemove& d) {
                  EXPECT_TRUE(d.Checked(IDC_ADVREMOVE_KEEP));
                  EXPECT_TRUE(d.Checked(IDC_ADVREMOVE_COMMIT));
                  d.Press(ui::kIdCancel);
              }));
    EXPECT_EQ(4u, Context().optionsRecords.size());
}

struct FieldCase {
    const char* name;
    int at;
    const char* value;
    bool accepted;
};

class GetFieldTest : public AdvancedFixture, public ::testing::WithParamInterface<FieldCase> {};

// A name or a date the client would take for something else (an option, another word) never leaves
// the dialog: it says what it takes and stays open.
TEST_P(GetFieldTest, TheDialogTakesOnlyNamesAndDatesTheClientReadsAsSuch) {
    const FieldCase& c = GetParam();
    LPCMDOPTS record = nullptr;
    bool stayedOpen = false;
    const SCCRTN code = Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [&](CDlgAdvGet& d) {
        ui::Headless::Instance().PushAnswer(ui::kIdOk); // the message box
        d.Choose(IDC_ADVGET_AT, c.at);
        d.Type(c.at == CDlgAdvGet::kDate ? IDC_ADVGET_DATE : IDC_ADVGET_TAG, c.value);
        d.Press(ui::kIdOk);
        stayedOpen = d.IsOpen();
    });
    EXPECT_EQ(!c.accepted, stayedOpen);
    EXPECT_EQ(c.accepted ? SCC_OK : SCC_I_OPERATIONCANCELED, code);
    EXPECT_EQ(c.accepted, record != nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GetFieldTest,
    ::testing::Values(FieldCase{"Tag", CDlgAdvGet::kTagOrBranch, "rel-1_0", true},
                      FieldCase{"Revision", CDlgAdvGet::kTagOrBranch, "1.4.2.1", true},
                      FieldCase{"Empty", CDlgAdvGet::kTagOrBranch, "", false},
                      FieldCase{"AnOption", CDlgAdvGet::kTagOrBranch, "-fr", false},
                      FieldCase{"TwoWords", CDlgAdvGet::kTagOrBranch, "rel 1", false},
                      // Names the client takes, as the list may show them: each stays one argument.
                      FieldCase{"Quote", CDlgAdvGet::kTagOrBranch, "rel\"1", true},
                      FieldCase{"Hash", CDlgAdvGet::kTagOrBranch, "rel#1", true},
                      FieldCase{"Dollar", CDlgAdvGet::kTagOrBranch, "rel$1", false},
                      FieldCase{"Dot", CDlgAdvGet::kTagOrBranch, "rel.1", false},
                      FieldCase{"DoubleDot", CDlgAdvGet::kTagOrBranch, "1..2", false},
                      FieldCase{"Day", CDlgAdvGet::kDate, "2026-12-20", true},
                      FieldCase{"Minute", CDlgAdvGet::kDate, "2026-12-20 14:05", true},
                      FieldCase{"Second", CDlgAdvGet::kDate, "2026-12-20 14:05:59", true},
                      FieldCase{"Month13", CDlgAdvGet::kDate, "2026-13-20", false},
                      FieldCase{"Hour24", CDlgAdvGet::kDate, "2026-12-20 24:00", false},
                      FieldCase{"Words", CDlgAdvGet::kDate, "yesterday", false},
                      FieldCase{"DateAndOption", CDlgAdvGet::kDate, "2026-12-20 -f", false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST_F(AdvancedOptionsTest, WhatEachChoicePassesToTheClient) {
    MakeProject({{"a.txt", "a\n"}});
    UseFakeClient();
    const std::string a = Path("a.txt");
    struct Case {
        int command;
        int at;
        const char* value;
        std::vector<std::string> options; // of the update, before the name
    };
    const Case cases[] = {
        {SCC_COMMAND_GET, CDlgAdvGet::kCurrent, "", {"-d"}},
        {SCC_COMMAND_GET, CDlgAdvGet::kTagOrBranch, "rel1", {"-d", "-r", "rel1"}},
        {SCC_COMMAND_GET, CDlgAdvGet::kDate, "2026-12-20 14:05", {"-d", "-D", "2026-12-20 14:05"}},
        {SCC_COMMAND_GET, CDlgAdvGet::kTrunk, "", {"-d", "-A"}},
        {SCC_COMMAND_CHECKOUT, CDlgAdvGet::kTagOrBranch, "br1", {"-d", "-r", "br1"}},
    };
    for (const Case& c : cases) {
        LPCMDOPTS record = GetRecord(c.command, c.at, c.value);
        std::remove(runsFile_.c_str());
        if (c.command == SCC_COMMAND_GET)
            Get({a}, record);
        else
            CheckoutWith({a}, record);
        std::vector<std::string> expected = {"update"};
        expected.insert(expected.end(), c.options.begin(), c.options.end());
        expected.push_back("a.txt");
        bool found = false;
        for (const RecordedRun& run : Runs())
            if (CommandOf(run) == expected) found = true;
        EXPECT_TRUE(found) << c.command << " " << c.value;
    }
    // Undo back to the trunk; Get without folders and with pruning.
    LPCMDOPTS undo =
        Made<CDlgAdvUndo>(SCC_COMMAND_UNCHECKOUT, [](CDlgAdvUndo& d) { d.Press(IDC_ADVUNDO_TRUNK); });
    LPCMDOPTS pruned = Made<CDlgAdvGet>(SCC_COMMAND_GET, [](CDlgAdvGet& d) {
        d.Press(IDC_ADVGET_FOLDERS);
        d.Press(IDC_ADVGET_PRUNE);
    });
    std::remove(runsFile_.c_str());
    UndoWith({a}, undo);
    Get({a}, pruned);
    std::vector<std::vector<std::string>> commands;
    for (const RecordedRun& run : Runs())
        if (!CommandOf(run).empty() && CommandOf(run)[0] == "update") commands.push_back(CommandOf(run));
    EXPECT_EQ(
        (std::vector<std::vector<std::string>>{{"update", "-d", "-A", "a.txt"}, {"update", "-P", "a.txt"}}),
        commands);
}

TEST_F(AdvancedOptionsTest, ARecordNotMadeHereOrMadeForAnotherCommandIsRefusedUnread) {
    MakeProject({{"a.txt", "a\n"}});
    const std::string a = Path("a.txt");
    LPCMDOPTS getRecord = GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kTrunk);
    LPCMDOPTS damaged = GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kTrunk);
    static_cast<corvane::OptionsRecord*>(damaged)->version = 77;

    // Another context's record (another IDE window on the same provider).
    void* other = nullptr;
    char name[SCC_NAME_LEN + 1] = "";
    LONG caps = 0, checkoutLength = 0, commentLength = 0;
    char aux[SCC_AUXLABEL_LEN + 1] = "";
    ASSERT_EQ(SCC_OK,
              SccInitialize(&other, nullptr, "tests", name, &caps, aux, &checkoutLength, &commentLength));
    LPCMDOPTS othersRecord = nullptr;
    ui::Headless::Instance().PushResponder([](ui::Request& request) {
        ui::DialogOf<CDlgAdvGet>(request)->Press(ui::kIdOk);
        return 0;
    });
    ASSERT_EQ(SCC_OK, SccGetCommandOptions(other, Owner(), SCC_COMMAND_GET, &othersRecord));

    // Bytes that no provider made: a pointer into the IDE's own memory.
    char foreignBytes[256];
    for (char& c : foreignBytes)
        c = '\x01';
    const LPCMDOPTS foreign = foreignBytes;

    UseFakeClient();
    struct Case {
        const char* what;
        LPCMDOPTS record;
        bool checkout;
    };
    const Case cases[] = {{"foreign", foreign, false},
                          {"damaged", damaged, false},
                          {"another context's", othersRecord, false},
                          {"Get's record given to Check Out", getRecord, true}};
    for (const Case& c : cases) {
        textOut_ = TextOutLog();
        std::remove(runsFile_.c_str());
        EXPECT_EQ(SCC_E_NONSPECIFICERROR, c.checkout ? CheckoutWith({a}, c.record) : Get({a}, c.record))
            << c.what;
        EXPECT_TRUE(Runs().empty()) << c.what << ": the client ran";
        EXPECT_TRUE(Told("were not made by Corvane")) << c.what;
        EXPECT_TRUE(IsReadOnly(a)) << c.what;
        // The dialog is not shown for it either, and the pointer stays as it was.
        LPCMDOPTS passed = c.record;
        ui::Headless::Instance().Reset();
        EXPECT_EQ(SCC_E_NONSPECIFICERROR,
                  SccGetCommandOptions(context_, Owner(), c.checkout ? SCC_COMMAND_CHECKOUT : SCC_COMMAND_GET,
                                       &passed))
            << c.what;
        EXPECT_EQ(c.record, passed);
        EXPECT_TRUE(ui::Headless::Instance().History().empty()) << c.what;
    }
    for (const char c : foreignBytes)
        EXPECT_EQ('\x01', c);
    // The Differences and History records are looked up the same way.
    corvane::DiffChoice diff;
    corvane::HistoryFilter history;
    EXPECT_FALSE(corvane::DiffChoiceOf(Context(), foreign, diff));
    EXPECT_FALSE(corvane::HistoryFilterOf(Context(), getRecord, history));
    EXPECT_TRUE(corvane::DiffChoiceOf(Context(), nullptr, diff));
    EXPECT_EQ(SCC_OK, SccUninitialize(other));
}

// The Commands page: the preferences of Get, from the IDE's own options and from the options sheet.
TEST_F(AdvancedOptionsTest, ThePreferencesOfGetAreKeptAndTaken) {
    MakeProject({{"a.txt", "a1\n"}});
    ASSERT_EQ(0, Cvs(workDir_, "tag rel1 a.txt"));
    CommitAsOther("a.txt", "a2\n");
    ASSERT_EQ(0, Cvs(workDir_, "update -r rel1 a.txt"));
    ASSERT_EQ("a1\n", ReadFile(Path("a.txt")));

    // Cancel keeps nothing.
    const auto sheetAnswer = [](bool trunk, int close) {
        ui::Headless::Instance().PushResponder([trunk, close](ui::Request& request) {
            auto* sheet = ui::DialogOf<ui::PropertySheet>(request);
            EXPECT_NE(nullptr, sheet);
            if (sheet == nullptr) return ui::kIdCancel;
            EXPECT_EQ("Corvane Options", sheet->Caption());
            EXPECT_EQ(1u, sheet->PageCount());
            auto* page = dynamic_cast<corvane::CCfgCommands*>(&sheet->Page(0));
            EXPECT_NE(nullptr, page);
            if (page == nullptr) return ui::kIdCancel;
            if (trunk) page->Choose(IDC_CFGCOMMANDS_STICKY, 1);
            return close;
        });
    };
    LPCMDOPTS none = nullptr;
    sheetAnswer(true, ui::kIdCancel);
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, SccGetCommandOptions(context_, Owner(), SCC_COMMAND_OPTIONS, &none));
    EXPECT_EQ("<none>", corvane::ReadSetting("Commands", "GetStickyToTrunk", "<none>"));
    ASSERT_EQ(SCC_OK, Get({Path("a.txt")}, nullptr));
    EXPECT_EQ("a1\n", ReadFile(Path("a.txt"))) << "a Get keeps the sticky tag by default";

    sheetAnswer(true, ui::kIdOk);
    EXPECT_EQ(SCC_OK, SccGetCommandOptions(context_, Owner(), SCC_COMMAND_OPTIONS, &none));
    EXPECT_EQ(nullptr, none) << "the preferences are the provider's, not a record";
    EXPECT_EQ("1", corvane::ReadSetting("Commands", "GetStickyToTrunk", "<none>"));
    ASSERT_EQ(SCC_OK, Get({Path("a.txt")}, nullptr));
    EXPECT_EQ("a2\n", ReadFile(Path("a.txt")));
    EXPECT_EQ("", StickyOf(EntryLine("a.txt")));
    // A new Get record starts from the preferences too.
    LPCMDOPTS record = nullptr;
    Advanced<CDlgAdvGet>(SCC_COMMAND_GET, record, [](CDlgAdvGet& d) {
        EXPECT_EQ(CDlgAdvGet::kTrunk, d.Selection(IDC_ADVGET_AT));
        d.Press(ui::kIdCancel);
    });

    // The options sheet has a caption, and the page beside General and File Type.
    bool shown = false;
    ui::Headless::Instance().PushResponder([&](ui::Request& request) {
        auto* sheet = ui::DialogOf<ui::PropertySheet>(request);
        EXPECT_NE(nullptr, sheet);
        if (sheet == nullptr) return ui::kIdCancel;
        shown = true;
        EXPECT_EQ("Corvane Options", sheet->Caption());
        EXPECT_EQ(3u, sheet->PageCount());
        EXPECT_TRUE(sheet->Activate(2));
        EXPECT_EQ(1, sheet->Page(2).Selection(IDC_CFGCOMMANDS_STICKY));
        return ui::kIdCancel;
    });
    EXPECT_EQ(SCC_OK, SccRunScc(context_, Owner(), 0, nullptr));
    EXPECT_TRUE(shown);
}

// A removal keeping the local file whose client deletes the file and then fails: the copy made
// beforehand holds the user's text, and the user is told where it is.
TEST_F(AdvancedOptionsTest, ARemoveKeepingTheFileThatFailsTellsWhereTheCopyIs) {
    MakeProject({{"b.txt", "b1\n"}});
    const std::string b = Path("b.txt");
    const std::string client = scratch_.Sub("deleting-client.sh");
    WriteFile(client, "#!/bin/sh\n"
                      "[ \"$1\" = --version ] && exec " + RealCvs() + " --version\n"
                      "for name; do :; done\n"
                      "rm -f -- \"$name\"\n"
                      "echo 'cvs [remove aborted]: the connection was lost' >&2\n"
                      "exit 1\n");
    ASSERT_EQ(0, chmod(client.c_str(), 0755));
    Context().cvsExecutable = client;
    EXPECT_NE(SCC_OK, RemoveWith(b, Made<CDlgAdvRemove>(SCC_COMMAND_REMOVE, [](CDlgAdvRemove& d) {
                                     d.Press(IDC_ADVREMOVE_KEEP);
                                 })));
    EXPECT_FALSE(Exists(b));
    std::string copy;
    for (const std::string& text : textOut_.texts)
        if (text.rfind("Your copy of " + b + " is kept as ", 0) == 0)
            copy = text.substr(("Your copy of " + b + " is kept as ").size());
    ASSERT_FALSE(copy.empty()) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ("b1\n", ReadFile(copy));
}

// ---------------------------------------------------------------------------------------------------
// End to end: every root kind, both clients

class AdvancedOnEveryRoot : public OnEveryRoot<AdvancedFixture> {};

TEST_P(AdvancedOnEveryRoot, GetAtATagAtADateAndBackToTheTrunk) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}});
    const std::string a = Path("a.txt"), b = Path("b.txt");
    ASSERT_EQ(0, Cvs(workDir_, "tag rel1"));
    const std::string firstDate = RevisionDate("a.txt", "1.1");
    ASSERT_FALSE(firstDate.empty());
    CommitAsOther("a.txt", "a2\n");
    ASSERT_EQ(SCC_OK, Get({a}, nullptr));
    ASSERT_EQ("a2\n", ReadFile(a));

    // At the tag, picked from the list the dialog read from the repository.
    LPCMDOPTS atTag = Made<CDlgAdvGet>(SCC_COMMAND_GET, [](CDlgAdvGet& d) {
        const std::vector<std::string>& items = d.Get(IDC_ADVGET_TAGS).items;
        const auto at = std::find(items.begin(), items.end(), "rel1");
        ASSERT_NE(items.end(), at);
        d.Choose(IDC_ADVGET_AT, CDlgAdvGet::kTagOrBranch);
        d.Select(IDC_ADVGET_TAGS, static_cast<int>(at - items.begin()));
        EXPECT_EQ("rel1", d.Text(IDC_ADVGET_TAG));
    });
    Edit("b.txt", "b1\nmine\n");
    EXPECT_EQ(SCC_OK, Get({a, b}, atTag));
    EXPECT_EQ("a1\n", ReadFile(a));
    EXPECT_EQ("Trel1", StickyOf(EntryLine("a.txt")));
    // A file at a tag is as fetched: read-only, not modified, not out of date against the trunk.
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
    EXPECT_TRUE(IsReadOnly(a));
    // The user's change to b is kept beside it, as any Get keeps it.
    EXPECT_EQ("b1\n", ReadFile(b));
    EXPECT_EQ("b1\nmine\n", ReadFile(Path(".#b.txt.1.1.1.1.kept")));

    // At the date of the first revision.
    ASSERT_EQ(SCC_OK, Get({a}, GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kTrunk)));
    ASSERT_EQ("a2\n", ReadFile(a));
    EXPECT_EQ(SCC_OK, Get({a}, GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kDate, firstDate)));
    EXPECT_EQ("a1\n", ReadFile(a));
    EXPECT_EQ('D', StickyOf(EntryLine("a.txt"))[0]) << EntryLine("a.txt");
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
    // A plain Get keeps the date.
    EXPECT_EQ(SCC_OK, Get({a}, nullptr));
    EXPECT_EQ("a1\n", ReadFile(a));

    // Back to the trunk, the project folder as a whole.
    EXPECT_EQ(SCC_OK, Get({workDir_}, GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kTrunk), SCC_GET_ALL));
    EXPECT_EQ("a2\n", ReadFile(a));
    EXPECT_EQ("", StickyOf(EntryLine("a.txt")));
    EXPECT_EQ("", StickyOf(EntryLine("b.txt")));
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(a));
}

TEST_P(AdvancedOnEveryRoot, CheckOutOnABranchAndCheckInThereKeepingTheFileCheckedOut) {
    MakeProject({{"a.txt", "a1\n"}});
    const std::string a = Path("a.txt");
    ASSERT_EQ(0, Cvs(workDir_, "tag -b br1"));

    // The project folder moves to the branch; the General page and the Check In dialog say so.
    ASSERT_EQ(SCC_OK,
              Get({workDir_}, GetRecord(SCC_COMMAND_GET, CDlgAdvGet::kTagOrBranch, "br1"), SCC_GET_ALL));
    EXPECT_EQ("Tbr1\n", ReadFile(Path("CVS/Tag")));
    std::string general;
    ui::Headless::Instance().PushResponder([&](ui::Request& request) {
        auto* sheet = ui::DialogOf<ui::PropertySheet>(request);
        if (sheet != nullptr) general = sheet->Page(0).Text(IDC_CFGGENERAL_WORKCOPY);
        return ui::kIdCancel;
    });
    SccRunScc(context_, Owner(), 0, nullptr);
    EXPECT_EQ("Working copy: on branch br1", general);
    LPCMDOPTS keep = Made<CDlgAdvCheckin>(SCC_COMMAND_CHECKIN, [](CDlgAdvCheckin& d) {
        EXPECT_EQ("The project folder is on branch br1: the check-in goes to that branch.",
                  d.Text(IDC_ADVCHECKIN_NOTE));
        d.Press(IDC_ADVCHECKIN_KEEP);
    });

    ASSERT_EQ(SCC_OK, CheckoutWith({a}, GetRecord(SCC_COMMAND_CHECKOUT, CDlgAdvGet::kTagOrBranch, "br1")));
    Edit("a.txt", "a1\non the branch\n");
    EXPECT_EQ(SCC_OK, CheckinWith(a, keep));
    EXPECT_FALSE(IsReadOnly(a)) << "kept checked out";
    EXPECT_EQ(SCC_STATUS_CONTROLLED | SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER, Status(a));
    std::string log;
    ASSERT_EQ(0, Cvs(workDir_, "log -N -rbr1 a.txt", &log));
    // The imported revision 1.1.1.1 is where the branch sprouts.
    EXPECT_NE(std::string::npos, log.find("revision 1.1.1.1.2.1")) << log;
    EXPECT_EQ("a1\n", RepositoryText("a.txt")) << "the trunk is as it was";
}

TEST_P(AdvancedOnEveryRoot, AddInAModeOfItsOwnUndoToTheTrunkAndRemoveKeepingTheFile) {
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}, {"c.txt", "c1\n"}});
    const std::string a = Path("a.txt"), b = Path("b.txt"), c = Path("c.txt");
    ASSERT_EQ(0, Cvs(workDir_, "tag rel1 a.txt"));
    CommitAsOther("a.txt", "a2\n");

    // A text file added as binary: no Specify file type dialog (none is answered), and -kb stored.
    const std::string n = Path("n.txt");
    WriteFile(n, "new\n");
    EXPECT_EQ(SCC_OK, AddWith(n, Made<CDlgAdvAdd>(SCC_COMMAND_ADD,
                                                  [](CDlgAdvAdd& d) { d.Choose(IDC_ADVADD_MODE, 3); })));
    EXPECT_NE(std::string::npos, EntryLine("n.txt").find("/-kb/")) << EntryLine("n.txt");

    // Checked out at the tag, then undone back to the trunk.
    ASSERT_EQ(SCC_OK, CheckoutWith({a}, GetRecord(SCC_COMMAND_CHECKOUT, CDlgAdvGet::kTagOrBranch, "rel1")));
    ASSERT_EQ("Trel1", StickyOf(EntryLine("a.txt")));
    EXPECT_EQ(SCC_OK, UndoWith({a}, Made<CDlgAdvUndo>(SCC_COMMAND_UNCHECKOUT,
                                                      [](CDlgAdvUndo& d) { d.Press(IDC_ADVUNDO_TRUNK); })));
    EXPECT_EQ("a2\n", ReadFile(a));
    EXPECT_EQ("", StickyOf(EntryLine("a.txt")));
    EXPECT_TRUE(IsReadOnly(a));

    // Removed from the repository at once, the local file kept, as the user's own file.
    EXPECT_EQ(SCC_OK, RemoveWith(b, Made<CDlgAdvRemove>(SCC_COMMAND_REMOVE, [](CDlgAdvRemove& d) {
                                     d.Press(IDC_ADVREMOVE_KEEP);
                                 })));
    EXPECT_EQ("b1\n", ReadFile(b));
    EXPECT_FALSE(IsReadOnly(b));
    EXPECT_EQ("", EntryLine("b.txt"));
    EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, Status(b));
    std::string log;
    ASSERT_EQ(0, Cvs(workDir_, "log -N -r1.2 b.txt", &log));
    EXPECT_NE(std::string::npos, log.find("state: dead")) << log;

    // Removed and committed at once, without keeping the file.
    EXPECT_EQ(SCC_OK, RemoveWith(c, Made<CDlgAdvRemove>(SCC_COMMAND_REMOVE, [](CDlgAdvRemove& d) {
                                     d.Press(IDC_ADVREMOVE_COMMIT);
                                 })));
    EXPECT_FALSE(Exists(c));
    EXPECT_EQ("", EntryLine("c.txt"));
}

INSTANTIATE_TEST_SUITE_P(Roots, AdvancedOnEveryRoot, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
