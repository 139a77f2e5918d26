// The History window on the real client's log, on every root kind with each client: what it shows for
// each file and each revision, and what the call answers when the log of one file fails.
#include "operations/history_window.h"
#include "operations_fixture.h"
#include "resources/resource.h"

#include <map>
#include <regex>

namespace corvanetest {
namespace {

namespace ui = platform::ui;

// What the window showed for one revision when the user selected it.
struct RevisionShown {
    std::vector<std::string> cells; // revision, date, author, state, lines
    std::string message;            // the text view's text
    std::vector<std::string> tags;
};

// What the window showed for one file when the user picked it in the drop-down list.
struct FileShown {
    std::string info;
    std::vector<std::string> columns;
    std::vector<std::string> order; // the revisions, top to bottom
    int selectedOnOpen = -1;        // the row selected when the file was picked
    std::string messageOnOpen;
    std::map<std::string, RevisionShown> revisions;
};

struct WindowShown {
    bool opened = false;
    std::string caption;
    std::vector<std::string> files; // the drop-down's items
    bool fileListEnabled = false;
    std::string firstInfo, firstMessage;
    int focus = 0;
    std::vector<FileShown> pages;
    bool closedByCancel = false;
};

// Queues a user who opens every file and every revision of the History window, then closes it with
// Escape (the Close button's id).
void ReadEveryField(WindowShown& shown) {
    ui::Headless::Instance().PushResponder([&shown](ui::Request& r) {
        auto* dlg = ui::DialogOf<corvane::CDlgHistory>(r);
        if (dlg == nullptr) return ui::kIdOk;
        shown.opened = true;
        shown.caption = dlg->Caption();
        shown.files = dlg->Get(IDC_HISTORY_FILE).items;
        shown.fileListEnabled = dlg->Enabled(IDC_HISTORY_FILE);
        shown.firstInfo = dlg->Text(IDC_HISTORY_INFO);
        shown.firstMessage = dlg->Text(IDC_HISTORY_MESSAGE);
        shown.focus = dlg->Focus();
        EXPECT_EQ("Close", dlg->Text(ui::kIdCancel));
        EXPECT_FALSE(dlg->Has(ui::kIdOk));
        for (std::size_t f = 0; f < shown.files.size(); ++f) {
            EXPECT_TRUE(dlg->Select(IDC_HISTORY_FILE, static_cast<int>(f)) || f == 0);
            FileShown page;
            page.info = dlg->Text(IDC_HISTORY_INFO);
            const ui::Control& list = dlg->Get(IDC_HISTORY_REVISIONS);
            for (const ui::Column& c : list.columns)
                page.columns.push_back(c.title);
            page.selectedOnOpen = list.selection;
            page.messageOnOpen = dlg->Text(IDC_HISTORY_MESSAGE);
            const std::vector<std::vector<std::string>> rows = list.rows;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                dlg->Select(IDC_HISTORY_REVISIONS, static_cast<int>(k));
                RevisionShown revision;
                revision.cells = rows[k];
                revision.message = dlg->Text(IDC_HISTORY_MESSAGE);
                revision.tags = dlg->Get(IDC_HISTORY_TAGS).items;
                page.order.push_back(rows[k].at(0));
                page.revisions[rows[k].at(0)] = revision;
            }
            shown.pages.push_back(page);
        }
        EXPECT_TRUE(dlg->Close());
        shown.closedByCancel = dlg->Result() == ui::kIdCancel;
        return ui::kIdCancel;
    });
}

class HistoryWindowFixture : public OperationsTest {
  protected:
    // a.txt: 1.1 and 1.1.1.1 (the import), 1.2 checked in through the provider with a comment that
    // holds a separator line, tagged REL_1 and branched as BR_1; 1.2.2.1 on the branch, 1.3 another
    // user's. sub/b.txt: the import alone.
    void MakeHistory() {
        MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
        ASSERT_EQ(SCC_OK, Checkout({Path("a.txt")}));
        Edit("a.txt", "one\nmine\n");
        ASSERT_EQ(SCC_OK, Checkin({Path("a.txt")}, kComment));
        const std::string other = OtherCheckout(module_, "brancher");
        ASSERT_EQ(0, Cvs(other, "tag REL_1 a.txt"));
        ASSERT_EQ(0, Cvs(other, "tag -b BR_1 a.txt"));
        ASSERT_EQ(0, Cvs(other, "update -r BR_1 a.txt"));
        WriteFile(other + "/a.txt", "one\nmine\nbranch\n");
        ASSERT_EQ(0, Cvs(other, "commit -m " + ShellQuote("on the branch") + " a.txt"));
        CommitAsOther("a.txt", "one\nmine\ntheirs\n");
        Context().output.Clear();
        textOut_ = TextOutLog(); // the check-ins' progress lines are not the history's
    }

    static constexpr const char* kComment = "Mine\n----------------------------\nrevision 1.1\nstill mine";
};

class HistoryWindowTest : public OnEveryRoot<HistoryWindowFixture> {};

TEST_P(HistoryWindowTest, ShowsEveryRevisionOfEachFileNewestFirstWithItsMessageAndTags) {
    MakeHistory();
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_OK, History({Path("a.txt"), Path("sub/b.txt")}))
        << ::testing::PrintToString(textOut_.texts);
    ASSERT_TRUE(shown.opened);
    EXPECT_EQ("History", shown.caption);
    EXPECT_TRUE(shown.closedByCancel);
    EXPECT_TRUE(textOut_.texts.empty()) << ::testing::PrintToString(textOut_.texts);
    // The log's text is still in the captured output.
    EXPECT_NE(std::string::npos, Context().output.Text().find("Working file: sub/b.txt"));

    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub/b.txt"}), shown.files);
    EXPECT_TRUE(shown.fileListEnabled);
    EXPECT_EQ(IDC_HISTORY_REVISIONS, shown.focus);
    ASSERT_EQ(2u, shown.pages.size());
    const FileShown& a = shown.pages[0];
    EXPECT_EQ((std::vector<std::string>{"Revision", "Date", "Author", "State", "Lines"}), a.columns);
    EXPECT_EQ(0, a.selectedOnOpen);
    EXPECT_EQ("theirs\n", a.messageOnOpen);
    EXPECT_EQ(shown.firstMessage, a.messageOnOpen);
    EXPECT_EQ(0u, a.info.find("Head revision 1.3, keyword mode kv, 5 revisions, repository file ")) << a.info;
    EXPECT_NE(std::string::npos, a.info.find("/work/a.txt,v")) << a.info;
    EXPECT_EQ(shown.firstInfo, a.info);

    // Newest first: another user's 1.3 on top, the import at the bottom; dates never rise.
    ASSERT_EQ(5u, a.order.size());
    EXPECT_EQ("1.3", a.order.front());
    std::vector<std::string> revisions = a.order;
    std::sort(revisions.begin(), revisions.end());
    EXPECT_EQ((std::vector<std::string>{"1.1", "1.1.1.1", "1.2", "1.2.2.1", "1.3"}), revisions);
    const std::regex date("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}");
    for (std::size_t k = 0; k < a.order.size(); ++k) {
        const RevisionShown& r = a.revisions.at(a.order[k]);
        EXPECT_TRUE(std::regex_match(r.cells.at(1), date)) << r.cells.at(1);
        if (k > 0) EXPECT_GE(a.revisions.at(a.order[k - 1]).cells.at(1), r.cells.at(1));
        EXPECT_FALSE(r.cells.at(2).empty());
        EXPECT_EQ(a.revisions.at("1.1").cells.at(2), r.cells.at(2)); // one user made them all
    }
    struct Expected {
        const char* revision;
        const char* state;
        const char* lines;
        std::string message;
        std::vector<std::string> tags;
    };
    const Expected expected[] = {
        {"1.3", "Exp", "+1 -0", "theirs\n", {}},
        {"1.2.2.1", "Exp", "+1 -0", "on the branch\n", {}},
        // The separator line inside the comment stays in the message.
        {"1.2", "Exp", "+1 -0", std::string(kComment) + "\n", {"BR_1 (branch 1.2.2)", "REL_1"}},
        {"1.1", "Exp", "", "Initial revision\n", {"vendor (branch 1.1.1)"}},
        {"1.1.1.1", "Exp", "+0 -0", "initial\n", {"start"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.revision);
        const RevisionShown& r = a.revisions.at(e.revision);
        EXPECT_EQ(e.revision, r.cells.at(0));
        EXPECT_EQ(e.state, r.cells.at(3));
        EXPECT_EQ(e.lines, r.cells.at(4));
        EXPECT_EQ(e.message, r.message);
        EXPECT_EQ(e.tags, r.tags);
    }

    const FileShown& b = shown.pages[1];
    EXPECT_EQ(0u, b.info.find("Head revision 1.1, keyword mode kv, 2 revisions, repository file ")) << b.info;
    EXPECT_NE(std::string::npos, b.info.find("/work/sub/b.txt,v")) << b.info;
    EXPECT_EQ((std::vector<std::string>{"1.1", "1.1.1.1"}), b.order);
    EXPECT_EQ("Initial revision\n", b.messageOnOpen);
    EXPECT_EQ((std::vector<std::string>{"start"}), b.revisions.at("1.1.1.1").tags);
}

TEST_P(HistoryWindowTest, AFileTheClientDoesNotKnowFailsTheCallAndTheOthersAreShown) {
    MakeHistory();
    WriteFile(Path("loose.txt"), "x\n");
    ASSERT_EQ(SCC_OK, Remove({Path("sub/b.txt")}));
    ASSERT_EQ(SCC_OK, Checkin({Path("sub/b.txt")}, "gone"));
    textOut_ = TextOutLog(); // the removal's progress lines are not the history's
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, History({Path("a.txt"), Path("loose.txt"), Path("sub/b.txt")}));
    bool said = false;
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i) {
        EXPECT_EQ(SCC_MSG_ERROR, textOut_.types[i]);
        said = said || textOut_.texts[i].find("nothing known about") != std::string::npos;
    }
    EXPECT_TRUE(said) << ::testing::PrintToString(textOut_.texts);
    ASSERT_TRUE(shown.opened);
    // The removed file's log is there too, its last revision dead.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "sub/b.txt"}), shown.files);
    ASSERT_EQ(2u, shown.pages.size());
    EXPECT_EQ(5u, shown.pages[0].order.size());
    const FileShown& b = shown.pages[1];
    EXPECT_EQ((std::vector<std::string>{"1.2", "1.1", "1.1.1.1"}), b.order);
    EXPECT_EQ("dead", b.revisions.at("1.2").cells.at(3));
    EXPECT_EQ("gone\n", b.revisions.at("1.2").message);
    EXPECT_NE(std::string::npos, b.info.find("/work/sub/Attic/b.txt,v")) << b.info;
}

TEST_P(HistoryWindowTest, AnAddedFileHasNoHistoryAndTheWindowSaysSo) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("fresh.txt"), "new\n");
    ASSERT_EQ(0, Cvs(workDir_, "add fresh.txt"));
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_OK, History({Path("fresh.txt")})) << ::testing::PrintToString(textOut_.texts);
    ASSERT_TRUE(shown.opened);
    EXPECT_TRUE(shown.files.empty());
    EXPECT_FALSE(shown.fileListEnabled);
    EXPECT_EQ("The client printed no history for these files.", shown.firstInfo);
    EXPECT_NE(std::string::npos, shown.firstMessage.find("fresh.txt has been added, but not committed"))
        << shown.firstMessage;
}

// More names than one command line holds: as many log runs as they need, every file's log in the one
// window.
TEST_P(HistoryWindowTest, NamesTooManyForOneCommandLineTakeSeveralRunsAndOneWindow) {
    const std::vector<std::string> relative = {"a.txt", "sub/b.txt", "c.txt", "sub/d.txt", "e.txt"};
    std::map<std::string, std::string> files;
    for (const std::string& name : relative)
        files[name] = name + "\n";
    MakeProject(files);
    Context().argumentCost = 0;
    Context().commandLineLimit = Context().CommandLine(" log").size() + 1 + 20; // two names a run
    ASSERT_GE(Context().CutIntoBatches(" log", relative).size(), 3u);
    std::vector<std::string> paths;
    for (const std::string& name : relative)
        paths.push_back(Path(name));
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_OK, History(paths)) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ(relative, shown.files);
    ASSERT_EQ(relative.size(), shown.pages.size());
    for (const FileShown& page : shown.pages)
        EXPECT_EQ(1u, page.revisions.count("1.1"));
    EXPECT_TRUE(textOut_.texts.empty()) << ::testing::PrintToString(textOut_.texts);
}

INSTANTIATE_TEST_SUITE_P(Roots, HistoryWindowTest, EveryRoot(), RootParamName);

class HistoryWindowLocalTest : public HistoryWindowFixture {};

// The window's answer never changes the call's: a window nobody can see (-1) and one closed with the
// close box both answer 0, and so does Escape. A failed log with no file's log opens no window.
TEST_F(HistoryWindowLocalTest, ClosingAnswersNothingOfItsOwn) {
    MakeProject({{"a.txt", "one\n"}});
    auto& headless = ui::Headless::Instance();
    for (int answer : {-1, ui::kIdCancel, ui::kIdOk}) {
        headless.Reset();
        if (answer != -1) headless.PushAnswer(answer);
        EXPECT_EQ(SCC_OK, History({Path("a.txt")}));
        ASSERT_EQ(1u, headless.History().size());
        EXPECT_EQ(IDD_HISTORY, headless.History()[0].templateId);
    }
    headless.Reset();
    WriteFile(Path("loose.txt"), "x\n");
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, History({Path("loose.txt")}));
    EXPECT_FALSE(shown.opened);
    headless.Reset();
}

// A log longer than the most that is read (a client that goes on printing): the window shows the files
// of the part that was read, and a warning line says that it was cut.
TEST_F(HistoryWindowLocalTest, ALogOverTheLimitIsShownAsFarAsItWasReadAndSaysSo) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "\nRCS file: /repo/work/a.txt,v\nWorking file: a.txt\nhead: 1.1\n"
                                 "description:\n----------------------------\nrevision 1.1\n"
                                 "date: 2026/12/24 10:00:00;  author: dev;  state: Exp;\n");
    fake_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(corvane::kListingLimit + (1u << 20)));
    WindowShown shown;
    ReadEveryField(shown);
    EXPECT_EQ(SCC_OK, History({Path("a.txt")}));
    EXPECT_TRUE(shown.opened);
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, shown.files);
    ASSERT_EQ(1u, textOut_.texts.size());
    EXPECT_EQ(SCC_MSG_WARNING, textOut_.types[0]);
    EXPECT_EQ("The log is longer than 16 MiB; the History window shows the part that was read.",
              textOut_.texts[0]);
}

} // namespace
} // namespace corvanetest
