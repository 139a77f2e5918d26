// The Advanced choices of Differences and History: the two dialogs headless (their fields, what OK
// keeps, what a refused value says, Cancel leaving the choice), what each choice passes to the client,
// and, on every root kind with each client, a diff against a tag, a revision, a date and the latest,
// a history limited by date, user and branch (also as the IDE asks for them: the record the Advanced
// dialog makes, passed to the command and to the dialog again), and the History window's Compare and
// Annotate on a file with a branch and a merge.
#include "operations/annotate_window.h"
#include "operations/diff_history_dialogs.h"
#include "operations/diff_window.h"
#include "operations/history_window.h"
#include "operations/operations.h"
#include "operations_fixture.h"
#include "resources/resource.h"

#include <algorithm>
#include <functional>
#include <map>

#include <unistd.h>

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using corvane::DiffChoice;
using corvane::HistoryFilter;
using Against = DiffChoice::Against;
using corvane::CDlgDiffOptions;
using corvane::CDlgHistoryOptions;

// ---------------------------------------------------------------------------------------------------
// What the choices ask of the client, and what they refuse

struct SelectionCase {
    const char* name;
    DiffChoice choice;
    bool accepted;
    const char* options; // the command line's part, when accepted
};

class DiffSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(DiffSelectionTest, GivesOneArgumentOrRefuses) {
    const SelectionCase& c = GetParam();
    std::string options, why;
    EXPECT_EQ(c.accepted, corvane::DiffSelection(c.choice, options, why)) << why;
    if (c.accepted) {
        EXPECT_EQ(c.options, options);
        EXPECT_TRUE(why.empty());
    } else {
        EXPECT_TRUE(options.empty());
        EXPECT_NE(std::string::npos, why.find(c.choice.value)) << "the refusal names the value: " << why;
    }
}

const SelectionCase kSelections[] = {
    {"Base", {Against::Base, ""}, true, ""},
    {"Latest", {Against::Latest, ""}, true, ""},
    {"Tag", {Against::TagOrBranch, "REL_1-0"}, true, " -r REL_1-0"},
    {"Revision", {Against::Revision, "1.2.2.1"}, true, " -r 1.2.2.1"},
    {"DateWithBlanks", {Against::Date, "2024-01-31 14:00 UTC"}, true, " -D \"2024-01-31 14:00 UTC\""},
    {"RelativeDate", {Against::Date, "2 weeks ago"}, true, " -D \"2 weeks ago\""},
    // Values that would become an option, a second argument or another tag's syntax.
    {"TagLikeAnOption", {Against::TagOrBranch, "-kb"}, false, ""},
    {"TagWithABlank", {Against::TagOrBranch, "REL_1 a.txt"}, false, ""},
    // The client takes a quote in a tag name: it stays inside the one argument.
    {"TagWithAQuote", {Against::TagOrBranch, "A\"B"}, true, " -r \"A\\\"B\""},
    {"TagWithADot", {Against::TagOrBranch, "rel.1"}, false, ""},
    {"TagEmpty", {Against::TagOrBranch, ""}, false, ""},
    {"RevisionWithLetters", {Against::Revision, "1.x"}, false, ""},
    {"RevisionDoubleDot", {Against::Revision, "1..2"}, false, ""},
    {"RevisionEndingInADot", {Against::Revision, "1.2."}, false, ""},
    {"DateLikeAnOption", {Against::Date, "-r1.1"}, false, ""},
    {"DateWithAQuote", {Against::Date, "2024\" -r \"1.1"}, false, ""},
    {"DateWithALineEnd", {Against::Date, "2024-01-01\nx"}, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, DiffSelectionTest, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

TEST(LogSelectionTest, EachFieldIsOneArgumentAndABadOneIsRefused) {
    std::string options, why;
    ASSERT_TRUE(corvane::LogSelection(HistoryFilter{}, options, why));
    EXPECT_EQ("", options);
    ASSERT_TRUE(corvane::LogSelection({"2024-01-01", "2024-02-01 12:00", "kim", "BR_1"}, options, why));
    EXPECT_EQ(" \"-d2024-01-01<=2024-02-01 12:00\" -wkim -rBR_1", options);
    ASSERT_TRUE(corvane::LogSelection({"", "yesterday", "", "1.2.2"}, options, why));
    EXPECT_EQ(" -d<=yesterday -r1.2.2", options);
    ASSERT_TRUE(corvane::LogSelection({"2024-01-01", "", "", ""}, options, why));
    EXPECT_EQ(" -d2024-01-01<=", options);

    const HistoryFilter refused[] = {
        {"2024<2025", "", "", ""},  // a second range
        {"", "2024;>2020", "", ""}, // a second date list
        {"", "", "kim,lee", ""},    // a second user
        {"", "", "kim lee", ""},    // a second argument
        {"", "", "-d", ""},         // an option
        {"", "", "", "BR 1"},       // a second argument
        {"", "", "", "-r1.1"},      // an option
        {"", "", "", "1.2."},       // not a branch number
    };
    for (const HistoryFilter& f : refused) {
        SCOPED_TRACE(f.fromDate + "|" + f.toDate + "|" + f.user + "|" + f.branch);
        EXPECT_FALSE(corvane::LogSelection(f, options, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(DiffMarksTest, AddedRemovedAndHeadingLinesOfAUnifiedDiff) {
    using ui::LineMark;
    // "--- " and "+++ " inside a change are removed and added lines of the file, not the heads.
    const std::string text = "--- a.txt\t1.1\n+++ a.txt\n@@ -1,3 +1,3 @@\n one\n--- two\n+++ 2\n three\n";
    EXPECT_EQ((std::vector<LineMark>{LineMark::Plain, LineMark::Plain, LineMark::Heading, LineMark::Plain,
                                     LineMark::Removed, LineMark::Added, LineMark::Plain}),
              corvane::MarksOfDiff(text));
    EXPECT_TRUE(corvane::MarksOfDiff("").empty());
}

TEST(AnnotateParseTest, ReadsTheClientsLinesAndKeepsItsOtherWords) {
    const std::string output = "\r\nAnnotations for a.txt\r\n***************\r\n"
                               "1.1          (kim      24-Dec-26): one\r\n"
                               "1.2.2.1      (somebody 25-Dec-26): a line with ): in it\r\n"
                               "1.3          (kim      25-Dec-26): \r\n";
    const corvane::AnnotateText read = corvane::ParseAnnotate(output);
    ASSERT_EQ(3u, read.lines.size());
    EXPECT_EQ("1.1", read.lines[0].revision);
    EXPECT_EQ("kim", read.lines[0].author);
    EXPECT_EQ("24-Dec-26", read.lines[0].date);
    EXPECT_EQ("one", read.lines[0].text);
    EXPECT_EQ("somebody", read.lines[1].author);
    EXPECT_EQ("a line with ): in it", read.lines[1].text);
    EXPECT_EQ("", read.lines[2].text);
    EXPECT_EQ(std::vector<std::string>{"Annotations for a.txt"}, read.otherLines);
}

// A revision without annotated lines (the client skips a binary file): the window says what the
// client said. A History window without a revision to act on leaves Compare and Annotate disabled.
TEST(AnnotateWindowTest, ARevisionWithoutLinesSaysWhyAndNothingToActOnDisablesTheButtons) {
    corvane::AnnotateText none =
        corvane::ParseAnnotate("\nAnnotations for logo.bmp\n***************\ncvs annotate: Skipping binary "
                               "file -- -F not specified\n");
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgAnnotate>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_EQ("logo.bmp, revision 1.1", d->Text(IDC_ANNOTATE_FILE));
        EXPECT_EQ("cvs annotate: Skipping binary file -- -F not specified", d->Text(IDC_ANNOTATE_NOTE));
        EXPECT_TRUE(d->Get(IDC_ANNOTATE_LINES).rows.empty());
        return ui::kIdCancel;
    });
    corvane::CDlgAnnotate annotate("logo.bmp, revision 1.1", none, "");
    EXPECT_EQ(ui::kIdCancel, annotate.DoModal(nullptr));

    corvane::HistoryActions actions;
    actions.compare = [](void*, const corvane::LogFile&, const std::string&, const std::string&) {
        ADD_FAILURE() << "nothing to compare";
    };
    actions.annotate = [](void*, const corvane::LogFile&, const std::string&) {
        ADD_FAILURE() << "nothing to annotate";
    };
    actions.filter = "Only revisions by kim.";
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgHistory>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_EQ("Only revisions by kim.", d->Text(IDC_HISTORY_NOTE));
        for (int id : {IDC_HISTORY_COMPARE, IDC_HISTORY_COMPARE_WITH, IDC_HISTORY_ANNOTATE}) {
            EXPECT_FALSE(d->Enabled(id)) << id;
            EXPECT_FALSE(d->Press(id)) << id;
        }
        return ui::kIdCancel;
    });
    corvane::CDlgHistory history(corvane::LogText{}, nullptr, actions);
    EXPECT_EQ(ui::kIdCancel, history.DoModal());
    ui::Headless::Instance().Reset();
}

// ---------------------------------------------------------------------------------------------------
// The dialogs, headless

class OptionsDialogTest : public ::testing::Test {
  protected:
    void TearDown() override { ui::Headless::Instance().Reset(); }
    corvane::ProviderContext context_{"cvs"};
    static HWND Owner() { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x5eed)); }
};

TEST_F(OptionsDialogTest, DifferencesOptionsAreFilledFromTheChoiceAndKeptOnlyOnOk) {
    struct Opened {
        Against against;
        std::string value;
        int radio;
        int enabledBox; // 0: none
    };
    const Opened cases[] = {{Against::Base, "", 0, 0},
                            {Against::Latest, "", 1, 0},
                            {Against::TagOrBranch, "REL_1", 2, IDC_DIFFOPT_TAG},
                            {Against::Revision, "1.2", 3, IDC_DIFFOPT_REVISION},
                            {Against::Date, "2024-01-31", 4, IDC_DIFFOPT_DATE}};
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.radio);
        DiffChoice choice{c.against, c.value};
        ui::Headless::Instance().PushResponder([&](ui::Request& r) {
            auto* d = ui::DialogOf<corvane::CDlgDiffOptions>(r);
            EXPECT_NE(nullptr, d);
            if (d == nullptr) return ui::kIdCancel;
            EXPECT_EQ("Differences Options", d->Caption());
            EXPECT_EQ(IDD_DIFF_OPTIONS, d->TemplateId());
            EXPECT_EQ(c.radio, d->Selection(IDC_DIFFOPT_AGAINST));
            for (int box : {IDC_DIFFOPT_TAG, IDC_DIFFOPT_REVISION, IDC_DIFFOPT_DATE}) {
                EXPECT_EQ(box == c.enabledBox, d->Enabled(box)) << box;
                EXPECT_EQ(box == c.enabledBox ? c.value : "", d->Text(box)) << box;
            }
            // The user picks another choice and types, then cancels: nothing is kept.
            EXPECT_TRUE(d->Choose(IDC_DIFFOPT_AGAINST, 3));
            EXPECT_TRUE(d->Enabled(IDC_DIFFOPT_REVISION));
            EXPECT_FALSE(d->Enabled(IDC_DIFFOPT_TAG));
            EXPECT_EQ(IDC_DIFFOPT_REVISION, d->Focus());
            EXPECT_TRUE(d->Type(IDC_DIFFOPT_REVISION, "1.9"));
            EXPECT_TRUE(d->Press(ui::kIdCancel));
            return ui::kIdCancel;
        });
        EXPECT_FALSE(corvane::AskDiffOptions(context_, Owner(), choice));
        EXPECT_EQ(c.against, choice.against);
        EXPECT_EQ(c.value, choice.value);
    }

    // OK with a value the client would not take: a message, the dialog stays open, the choice stays.
    DiffChoice choice;
    ui::Headless::Instance().PushResponder([&](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgDiffOptions>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_TRUE(d->Choose(IDC_DIFFOPT_AGAINST, 2));
        EXPECT_TRUE(d->Type(IDC_DIFFOPT_TAG, "-kb"));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        EXPECT_TRUE(d->IsOpen());
        EXPECT_EQ(IDC_DIFFOPT_TAG, d->Focus());
        EXPECT_TRUE(d->Type(IDC_DIFFOPT_TAG, "  REL_2 "));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        EXPECT_FALSE(d->IsOpen());
        return ui::kIdOk;
    });
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        EXPECT_EQ(ui::Request::Kind::MessageBox, r.kind);
        EXPECT_NE(std::string::npos, r.text.find("is not a tag or branch name")) << r.text;
        return ui::kIdOk;
    });
    EXPECT_TRUE(corvane::AskDiffOptions(context_, Owner(), choice));
    EXPECT_EQ(Against::TagOrBranch, choice.against);
    EXPECT_EQ("REL_2", choice.value) << "blanks at the ends are dropped";

    // An empty value for a choice that needs one is asked for.
    choice = DiffChoice{};
    ui::Headless::Instance().PushResponder([&](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgDiffOptions>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_TRUE(d->Choose(IDC_DIFFOPT_AGAINST, 4));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        EXPECT_TRUE(d->IsOpen());
        return ui::kIdCancel;
    });
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        EXPECT_EQ("Please enter the date to compare with.", r.text);
        return ui::kIdOk;
    });
    EXPECT_FALSE(corvane::AskDiffOptions(context_, Owner(), choice));
    EXPECT_EQ(Against::Base, choice.against);
}

TEST_F(OptionsDialogTest, HistoryOptionsAreFilledFromTheFilterAndKeptOnlyOnOk) {
    HistoryFilter filter{"2024-01-01", "2024-02-01", "kim", "BR_1"};
    ui::Headless::Instance().PushResponder([&](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgHistoryOptions>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_EQ("History Options", d->Caption());
        EXPECT_EQ("2024-01-01", d->Text(IDC_HISTOPT_FROM));
        EXPECT_EQ("2024-02-01", d->Text(IDC_HISTOPT_TO));
        EXPECT_EQ("kim", d->Text(IDC_HISTOPT_USER));
        EXPECT_EQ("BR_1", d->Text(IDC_HISTOPT_BRANCH));
        EXPECT_TRUE(d->Type(IDC_HISTOPT_USER, "lee"));
        EXPECT_TRUE(d->Close());
        return ui::kIdCancel;
    });
    EXPECT_FALSE(corvane::AskHistoryOptions(context_, Owner(), filter));
    EXPECT_EQ("kim", filter.user);

    // A bad field is named and keeps the dialog open; the rest is kept once it is mended.
    ui::Headless::Instance().PushResponder([&](ui::Request& r) {
        auto* d = ui::DialogOf<corvane::CDlgHistoryOptions>(r);
        if (d == nullptr) return ui::kIdCancel;
        EXPECT_TRUE(d->Type(IDC_HISTOPT_FROM, ""));
        EXPECT_TRUE(d->Type(IDC_HISTOPT_USER, "lee,kim"));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        EXPECT_TRUE(d->IsOpen());
        EXPECT_EQ(IDC_HISTOPT_USER, d->Focus());
        EXPECT_TRUE(d->Type(IDC_HISTOPT_USER, "lee"));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        return ui::kIdOk;
    });
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        EXPECT_NE(std::string::npos, r.text.find("\"lee,kim\" is not a user name")) << r.text;
        return ui::kIdOk;
    });
    EXPECT_TRUE(corvane::AskHistoryOptions(context_, Owner(), filter));
    EXPECT_EQ((std::vector<std::string>{"", "2024-02-01", "lee", "BR_1"}),
              (std::vector<std::string>{filter.fromDate, filter.toDate, filter.user, filter.branch}));
}

// ---------------------------------------------------------------------------------------------------
// What reaches the client (the fake client records the runs)

class ChoicesClientLineTest : public OperationsTest {};

TEST_F(ChoicesClientLineTest, EachChoiceReachesTheClientAsItsOwnArguments) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "");
    const std::string path = Path("a.txt");
    const DiffChoice choices[] = {
        {Against::TagOrBranch, "REL_1"}, {Against::Revision, "1.1"}, {Against::Date, "2024-01-31 14:00 UTC"}};
    for (const DiffChoice& choice : choices)
        EXPECT_EQ(SCC_OK, corvane::DiffFile(Context(), Owner(), path.c_str(), SCC_DIFF_QD_CONTENTS, choice));
    const HistoryFilter filter{"2024-01-01", "1 week ago", "kim", "BR_1"};
    LPCSTR names[] = {path.c_str()};
    EXPECT_EQ(SCC_OK, corvane::ShowHistory(Context(), Owner(), 1, names, 0, filter));
    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(4u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"diff", "-u", "-r", "REL_1", "a.txt"}), CommandOf(runs[0]));
    EXPECT_EQ((std::vector<std::string>{"diff", "-u", "-r", "1.1", "a.txt"}), CommandOf(runs[1]));
    EXPECT_EQ((std::vector<std::string>{"diff", "-u", "-D", "2024-01-31 14:00 UTC", "a.txt"}),
              CommandOf(runs[2]));
    EXPECT_EQ((std::vector<std::string>{"log", "-d2024-01-01<=1 week ago", "-wkim", "-rBR_1", "a.txt"}),
              CommandOf(runs[3]));

    // A value that would become an option never reaches the client: the call is refused and says why.
    textOut_ = TextOutLog();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR,
              corvane::DiffFile(Context(), Owner(), path.c_str(), 0, {Against::TagOrBranch, "-f"}));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR,
              corvane::ShowHistory(Context(), Owner(), 1, names, 0, {"", "", "-x", ""}));
    EXPECT_EQ(4u, Runs().size());
    ASSERT_EQ(2u, textOut_.texts.size());
    EXPECT_EQ(SCC_MSG_ERROR, textOut_.types[0]);
    EXPECT_NE(std::string::npos, textOut_.texts[0].find("\"-f\" is not a tag or branch name"));
    EXPECT_NE(std::string::npos, textOut_.texts[1].find("\"-x\" is not a user name"));
}

// ---------------------------------------------------------------------------------------------------
// End to end, on every root kind with each client

// What one Differences window showed: each comparison's label, summary, text and line marks.
struct DiffShown {
    bool opened = false;
    std::string file;
    std::vector<std::string> labels, summaries, texts;
    std::vector<std::vector<ui::LineMark>> marks;
};

void ReadDiffWindow(ui::Request& r, DiffShown& shown) {
    auto* d = ui::DialogOf<corvane::CDlgDiff>(r);
    if (d == nullptr) return;
    shown.opened = true;
    shown.file = d->Text(IDC_DIFF_FILE);
    shown.labels = d->Get(IDC_DIFF_WITH).items;
    for (std::size_t i = 0; i < shown.labels.size(); ++i) {
        if (i > 0) d->Select(IDC_DIFF_WITH, static_cast<int>(i));
        shown.summaries.push_back(d->Text(IDC_DIFF_SUMMARY));
        shown.texts.push_back(d->Text(IDC_DIFF_TEXT));
        shown.marks.push_back(d->Get(IDC_DIFF_TEXT).lineMarks);
    }
    d->Close();
}

class ChoicesFixture : public OperationsTest {
  protected:
    // a.txt: 1.1 and 1.1.1.1 (the import), 1.2 "mine" tagged REL_1 and branched as BR_1, 1.2.2.1 on
    // the branch, 1.3 another user's on the trunk, and 1.4 the merge of the branch into the trunk.
    // The working copy is at 1.3 on the trunk, with the latest (1.4) in the repository.
    void MakeBranchAndMerge() {
        MakeProject({{"a.txt", "one\n"}});
        ASSERT_EQ(SCC_OK, Checkout({Path("a.txt")}));
        Edit("a.txt", "one\nmine\n");
        ASSERT_EQ(SCC_OK, Checkin({Path("a.txt")}, "mine"));
        const std::string other = OtherCheckout(module_, "brancher");
        ASSERT_EQ(0, Cvs(other, "tag REL_1 a.txt"));
        ASSERT_EQ(0, Cvs(other, "tag -b BR_1 a.txt"));
        ASSERT_EQ(0, Cvs(other, "update -r BR_1 a.txt"));
        WriteFile(other + "/a.txt", "branch\none\nmine\n");
        ASSERT_EQ(0, Cvs(other, "commit -m " + ShellQuote("on the branch") + " a.txt"));
        ASSERT_EQ(0, Cvs(other, "update -A a.txt"));
        WriteFile(other + "/a.txt", "one\nmine\ntheirs\n");
        ASSERT_EQ(0, Cvs(other, "commit -m theirs a.txt"));
        ASSERT_EQ(0, Cvs(workDir_, "update a.txt"));
        ASSERT_EQ(0, Cvs(other, "update -j BR_1 a.txt"));
        ASSERT_EQ("branch\none\nmine\ntheirs\n", ReadFile(other + "/a.txt"));
        ASSERT_EQ(0, Cvs(other, "commit -m merged a.txt"));
        Context().output.Clear();
        textOut_ = TextOutLog();
    }

    // The Differences window that `call` shows for a.txt, read; `code` is the call's answer.
    DiffShown DiffWindowOf(const std::function<SCCRTN()>& call, SCCRTN& code) {
        DiffShown shown;
        ui::Headless::Instance().PushResponder([&shown](ui::Request& r) {
            ReadDiffWindow(r, shown);
            return ui::kIdCancel;
        });
        code = call();
        ui::Headless::Instance().Reset();
        return shown;
    }
    DiffShown DiffWith(const DiffChoice& choice, SCCRTN& code) {
        return DiffWindowOf(
            [&] { return corvane::DiffFile(Context(), Owner(), Path("a.txt").c_str(), 0, choice); }, code);
    }
    // SccDiff of a.txt with the options record the IDE passes.
    DiffShown DiffThrough(LPCMDOPTS record, SCCRTN& code) {
        return DiffWindowOf(
            [&] {
                return NoLeak([&] { return SccDiff(context_, Owner(), Path("a.txt").c_str(), 0, record); });
            },
            code);
    }

    // The rows the History window that `call` shows lists (revision, date, author, state, lines), and
    // the note above them.
    std::vector<std::vector<std::string>> RowsOf(const std::function<SCCRTN()>& call, std::string* note) {
        std::vector<std::vector<std::string>> rows;
        ui::Headless::Instance().PushResponder([&](ui::Request& r) {
            auto* d = ui::DialogOf<corvane::CDlgHistory>(r);
            if (d == nullptr) return ui::kIdCancel;
            rows = d->Get(IDC_HISTORY_REVISIONS).rows;
            if (note != nullptr) *note = d->Text(IDC_HISTORY_NOTE);
            return ui::kIdCancel;
        });
        EXPECT_EQ(SCC_OK, call()) << ::testing::PrintToString(textOut_.texts);
        ui::Headless::Instance().Reset();
        return rows;
    }
    // The rows of a.txt with `filter`.
    std::vector<std::vector<std::string>> RowsShown(const HistoryFilter& filter,
                                                    std::string* note = nullptr) {
        const std::string path = Path("a.txt");
        LPCSTR names[] = {path.c_str()};
        return RowsOf([&] { return corvane::ShowHistory(Context(), Owner(), 1, names, 0, filter); }, note);
    }
    static std::vector<std::string> RevisionsOf(const std::vector<std::vector<std::string>>& rows) {
        std::vector<std::string> revisions;
        for (const auto& row : rows)
            revisions.push_back(row.at(0));
        return revisions;
    }
    std::vector<std::string> RevisionsShown(const HistoryFilter& filter, std::string* note = nullptr) {
        return RevisionsOf(RowsShown(filter, note));
    }
    // The revisions of a.txt that SccHistory shows with the options record the IDE passes.
    std::vector<std::string> RevisionsThrough(LPCMDOPTS record, std::string* note) {
        return RevisionsOf(RowsOf([&] { return History({Path("a.txt")}, record); }, note));
    }
};

class ChoicesTest : public OnEveryRoot<ChoicesFixture> {};

// One project for all three parts, on each root: the history first, while the working file is the
// base revision's text; then the diffs, which edit it; last the working copy moved to the branch.
TEST_P(ChoicesTest, DiffAgainstChoicesHistoryByFilterCompareAnnotateAndTheBranchNamed) {
    MakeBranchAndMerge();
    std::string user, dateOfImport;
    LPCMDOPTS historyRecord = nullptr;
    {
        SCOPED_TRACE("history by date, user and branch; compare and annotate");
        // The dates and the author of each revision, as the log prints them.
        std::map<std::string, std::string> dates;
        std::vector<std::string> all;
        const std::vector<std::vector<std::string>> rows = RowsShown({});
        for (const auto& row : rows) {
            all.push_back(row.at(0));
            dates[row.at(0)] = row.at(1);
        }
        ASSERT_EQ((std::vector<std::string>{"1.4", "1.3", "1.2.2.1", "1.2", "1.1", "1.1.1.1"}), all);
        dateOfImport = dates["1.1"];

        // Dates: both ends included, to the second the log shows.
        const std::vector<std::string> since = RevisionsShown({dates["1.3"], "", "", ""});
        EXPECT_EQ((std::vector<std::string>{"1.4", "1.3"}), since);
        const std::vector<std::string> until = RevisionsShown({"", dates["1.2"], "", ""});
        EXPECT_EQ(0, std::count(until.begin(), until.end(), "1.3"));
        EXPECT_EQ(1, std::count(until.begin(), until.end(), "1.2"));
        EXPECT_EQ(1, std::count(until.begin(), until.end(), "1.1.1.1"));

        // One user made them all: by that user, every revision; by another, none.
        user = rows.front().at(2);
        ASSERT_FALSE(user.empty());
        EXPECT_EQ(all, RevisionsShown({"", "", user, ""}));
        std::string note;
        EXPECT_TRUE(RevisionsShown({"", "", "nobody-here", ""}, &note).empty());
        EXPECT_EQ("Only revisions by nobody-here.", note);

        // The branch: its own revision.
        EXPECT_EQ(std::vector<std::string>{"1.2.2.1"}, RevisionsShown({"", "", "", "BR_1"}, &note));
        EXPECT_EQ("Only revisions on branch BR_1.", note);

        // As the IDE calls it: Advanced in its History dialog, then History with the record made.
        historyRecord = Made<CDlgHistoryOptions>(SCC_COMMAND_HISTORY, [&](CDlgHistoryOptions& d) {
            EXPECT_EQ("", d.Text(IDC_HISTOPT_FROM));
            EXPECT_TRUE(d.Type(IDC_HISTOPT_FROM, dates["1.3"]));
            EXPECT_TRUE(d.Type(IDC_HISTOPT_USER, user));
        });
        EXPECT_EQ((std::vector<std::string>{"1.4", "1.3"}), RevisionsThrough(historyRecord, &note));
        EXPECT_EQ("Only revisions by " + user + " from " + dates["1.3"] + ".", note);
        // Passed again, the dialog shows the first choices; OK changes the same record.
        LPCMDOPTS again = historyRecord;
        EXPECT_EQ(SCC_OK,
                  Advanced<CDlgHistoryOptions>(SCC_COMMAND_HISTORY, again, [&](CDlgHistoryOptions& d) {
                      EXPECT_EQ(dates["1.3"], d.Text(IDC_HISTOPT_FROM));
                      EXPECT_EQ(user, d.Text(IDC_HISTOPT_USER));
                      EXPECT_TRUE(d.Type(IDC_HISTOPT_USER, "nobody-here"));
                      EXPECT_TRUE(d.Press(ui::kIdOk));
                  }));
        EXPECT_EQ(historyRecord, again);
        EXPECT_TRUE(RevisionsThrough(historyRecord, &note).empty());
        EXPECT_EQ("Only revisions by nobody-here from " + dates["1.3"] + ".", note);

        // Compare: the branch's revision with the revision it sprouts from, and the merge with the
        // working file; Annotate: the merge, each line with the revision that brought it.
        std::vector<DiffShown> compared;
        corvane::AnnotateText annotated;
        std::string annotateHeading;
        ui::Headless::Instance().PushResponder([&](ui::Request& r) {
            auto* d = ui::DialogOf<corvane::CDlgHistory>(r);
            if (d == nullptr) return ui::kIdCancel;
            const auto& rows = d->Get(IDC_HISTORY_REVISIONS).rows;
            const auto row = [&](const std::string& revision) {
                for (std::size_t i = 0; i < rows.size(); ++i)
                    if (rows[i].at(0) == revision) return static_cast<int>(i);
                return -1;
            };
            const auto item = [&](const std::string& what) {
                const auto& items = d->Get(IDC_HISTORY_COMPARE_WITH).items;
                return static_cast<int>(std::find(items.begin(), items.end(), what) - items.begin());
            };
            EXPECT_EQ("the working file", d->Get(IDC_HISTORY_COMPARE_WITH).items.at(0));
            EXPECT_TRUE(d->Select(IDC_HISTORY_REVISIONS, row("1.2")));
            EXPECT_TRUE(d->Select(IDC_HISTORY_COMPARE_WITH, item("revision 1.2.2.1")));
            EXPECT_TRUE(d->Press(IDC_HISTORY_COMPARE));
            EXPECT_TRUE(d->Select(IDC_HISTORY_REVISIONS, row("1.4")));
            EXPECT_TRUE(d->Select(IDC_HISTORY_COMPARE_WITH, 0));
            EXPECT_TRUE(d->Press(IDC_HISTORY_COMPARE));
            EXPECT_TRUE(d->Press(IDC_HISTORY_ANNOTATE));
            return ui::kIdCancel;
        });
        for (int i = 0; i < 2; ++i) {
            ui::Headless::Instance().PushResponder([&compared](ui::Request& r) {
                DiffShown shown;
                ReadDiffWindow(r, shown);
                compared.push_back(shown);
                return ui::kIdCancel;
            });
        }
        ui::Headless::Instance().PushResponder([&](ui::Request& r) {
            if (auto* d = ui::DialogOf<corvane::CDlgAnnotate>(r)) {
                annotated = d->Annotations();
                annotateHeading = d->Text(IDC_ANNOTATE_FILE);
                EXPECT_EQ(annotated.lines.size(), d->Get(IDC_ANNOTATE_LINES).rows.size());
            }
            return ui::kIdCancel;
        });
        const std::string path = Path("a.txt");
        LPCSTR names[] = {path.c_str()};
        EXPECT_EQ(SCC_OK, corvane::ShowHistory(Context(), Owner(), 1, names, 0, HistoryFilter{}))
            << ::testing::PrintToString(textOut_.texts);
        ui::Headless::Instance().Reset();
        ASSERT_EQ(2u, compared.size());
        ASSERT_EQ(1u, compared[0].labels.size());
        EXPECT_EQ("revision 1.2 with revision 1.2.2.1", compared[0].labels[0]);
        EXPECT_EQ("Revision 1.2.2.1 differs from revision 1.2: 1 line added, 0 lines removed.",
                  compared[0].summaries[0]);
        EXPECT_NE(std::string::npos, compared[0].texts[0].find("\n+branch\n")) << compared[0].texts[0];
        EXPECT_EQ("revision 1.4 with the working file", compared[1].labels[0]);
        EXPECT_EQ("The working file differs from revision 1.4: 0 lines added, 1 line removed.",
                  compared[1].summaries[0]);

        EXPECT_EQ("a.txt, revision 1.4", annotateHeading);
        ASSERT_EQ(4u, annotated.lines.size());
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"1.4", "branch"}, {"1.1", "one"}, {"1.2", "mine"}, {"1.3", "theirs"}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].first, annotated.lines[i].revision) << i;
            EXPECT_EQ(expected[i].second, annotated.lines[i].text) << i;
            EXPECT_EQ(user.substr(0, 8), annotated.lines[i].author);
            EXPECT_FALSE(annotated.lines[i].date.empty());
        }
    }
    {
        SCOPED_TRACE("diff against a tag, a revision, a date and the latest");
        Edit("a.txt", "one\nmine\ntheirs\nlocal\n");
        SCCRTN code = 0;

        const DiffShown tag = DiffWith({Against::TagOrBranch, "REL_1"}, code);
        EXPECT_EQ(SCC_I_FILEDIFFERS, code) << ::testing::PrintToString(textOut_.texts);
        ASSERT_EQ(2u, tag.labels.size());
        EXPECT_EQ("tag or branch REL_1 (revision 1.2)", tag.labels[0]);
        EXPECT_EQ("revision 1.3 (the working copy's base)", tag.labels[1]);
        EXPECT_EQ("The file differs from revision 1.2: 2 lines added, 0 lines removed.", tag.summaries[0]);
        EXPECT_NE(std::string::npos, tag.texts[0].find("\n+theirs\n+local\n"));
        EXPECT_EQ("The file differs from revision 1.3: 1 line added, 0 lines removed.", tag.summaries[1]);
        // Coloured: the two added lines green, the heading blue, the names above plain.
        const std::vector<ui::LineMark>& m = tag.marks[0];
        ASSERT_EQ(7u, m.size());
        EXPECT_EQ(ui::LineMark::Plain, m[0]);
        EXPECT_EQ(ui::LineMark::Heading, m[2]);
        EXPECT_EQ(ui::LineMark::Added, m[5]);
        EXPECT_EQ(ui::LineMark::Added, m[6]);

        // As the IDE calls it: Advanced in its Differences dialog, against the tag, then Differences
        // with the record made; the window names the tag.
        const LPCMDOPTS diffRecord = Made<CDlgDiffOptions>(SCC_COMMAND_DIFF, [](CDlgDiffOptions& d) {
            EXPECT_EQ(0, d.Selection(IDC_DIFFOPT_AGAINST));
            EXPECT_TRUE(d.Choose(IDC_DIFFOPT_AGAINST, 2));
            EXPECT_TRUE(d.Type(IDC_DIFFOPT_TAG, "REL_1"));
        });
        const DiffShown viaRecord = DiffThrough(diffRecord, code);
        EXPECT_EQ(SCC_I_FILEDIFFERS, code) << ::testing::PrintToString(textOut_.texts);
        EXPECT_EQ(tag.labels, viaRecord.labels);
        // The texts' heads hold the working file's time, which a server's copy of it may not keep.
        EXPECT_EQ(tag.summaries, viaRecord.summaries);
        ASSERT_FALSE(viaRecord.texts.empty());
        EXPECT_NE(std::string::npos, viaRecord.texts[0].find("\n+theirs\n+local\n")) << viaRecord.texts[0];
        // Passed again, the dialog shows the tag; OK changes the same record to a revision, Cancel
        // leaves it so.
        LPCMDOPTS again = diffRecord;
        EXPECT_EQ(SCC_OK, Advanced<CDlgDiffOptions>(SCC_COMMAND_DIFF, again, [](CDlgDiffOptions& d) {
                      EXPECT_EQ(2, d.Selection(IDC_DIFFOPT_AGAINST));
                      EXPECT_TRUE(d.Enabled(IDC_DIFFOPT_TAG));
                      EXPECT_EQ("REL_1", d.Text(IDC_DIFFOPT_TAG));
                      EXPECT_TRUE(d.Choose(IDC_DIFFOPT_AGAINST, 3));
                      EXPECT_TRUE(d.Type(IDC_DIFFOPT_REVISION, "1.2.2.1"));
                      EXPECT_TRUE(d.Press(ui::kIdOk));
                  }));
        EXPECT_EQ(diffRecord, again);
        EXPECT_EQ(SCC_I_OPERATIONCANCELED,
                  Advanced<CDlgDiffOptions>(SCC_COMMAND_DIFF, again, [](CDlgDiffOptions& d) {
                      EXPECT_EQ(3, d.Selection(IDC_DIFFOPT_AGAINST));
                      EXPECT_EQ("1.2.2.1", d.Text(IDC_DIFFOPT_REVISION));
                      EXPECT_TRUE(d.Choose(IDC_DIFFOPT_AGAINST, 1));
                      EXPECT_TRUE(d.Press(ui::kIdCancel));
                  }));
        EXPECT_EQ(diffRecord, again);
        const DiffShown changed = DiffThrough(diffRecord, code);
        EXPECT_EQ(SCC_I_FILEDIFFERS, code);
        ASSERT_FALSE(changed.labels.empty());
        EXPECT_EQ("revision 1.2.2.1", changed.labels[0]);

        // Each command refuses the other's record unread: no dialog, no window, the pointer kept.
        textOut_ = TextOutLog();
        ui::Headless::Instance().Reset();
        EXPECT_EQ(SCC_E_NONSPECIFICERROR, History({Path("a.txt")}, diffRecord));
        EXPECT_EQ(SCC_E_NONSPECIFICERROR,
                  SccDiff(context_, Owner(), Path("a.txt").c_str(), 0, historyRecord));
        LPCMDOPTS crossed = diffRecord;
        EXPECT_EQ(SCC_E_NONSPECIFICERROR,
                  SccGetCommandOptions(context_, Owner(), SCC_COMMAND_HISTORY, &crossed));
        EXPECT_EQ(diffRecord, crossed);
        EXPECT_TRUE(ui::Headless::Instance().History().empty());
        ASSERT_EQ(3u, textOut_.texts.size()) << ::testing::PrintToString(textOut_.texts);
        EXPECT_NE(std::string::npos, textOut_.texts[0].find("not made by Corvane for History"));
        EXPECT_NE(std::string::npos, textOut_.texts[1].find("not made by Corvane for Differences"));
        EXPECT_NE(std::string::npos, textOut_.texts[2].find("not made by Corvane for this command"));

        // The branch's revision, by number; the branch by its name.
        const DiffShown revision = DiffWith({Against::Revision, "1.2.2.1"}, code);
        EXPECT_EQ(SCC_I_FILEDIFFERS, code);
        ASSERT_FALSE(revision.labels.empty());
        EXPECT_EQ("revision 1.2.2.1", revision.labels[0]);
        EXPECT_NE(std::string::npos, revision.texts[0].find("\n-branch\n")) << revision.texts[0];
        const DiffShown branch = DiffWith({Against::TagOrBranch, "BR_1"}, code);
        ASSERT_FALSE(branch.labels.empty());
        EXPECT_EQ("tag or branch BR_1 (revision 1.2.2.1)", branch.labels[0]);

        // The date of the import: the trunk then was the vendor branch's revision.
        const DiffShown date = DiffWith({Against::Date, dateOfImport}, code);
        EXPECT_EQ(SCC_I_FILEDIFFERS, code) << ::testing::PrintToString(textOut_.texts);
        ASSERT_FALSE(date.labels.empty());
        EXPECT_EQ(0u, date.labels[0].find("the revision at ")) << date.labels[0];
        EXPECT_NE(std::string::npos, date.labels[0].find("(revision 1.1.1.1)")) << date.labels[0];

        // The latest is the merge, 1.4, which the working copy has not got yet: it comes first.
        const DiffShown latest = DiffWith({Against::Latest, ""}, code);
        ASSERT_EQ(2u, latest.labels.size());
        EXPECT_EQ("revision 1.4 (the latest in the repository)", latest.labels[0]);
        EXPECT_EQ("revision 1.3 (the working copy's base)", latest.labels[1]);
        EXPECT_NE(std::string::npos, latest.texts[0].find("\n-branch\n")) << latest.texts[0];

        // A tag the file does not have: the client's words, and no window.
        textOut_ = TextOutLog();
        const DiffShown missing = DiffWith({Against::TagOrBranch, "NO_SUCH_TAG"}, code);
        EXPECT_NE(SCC_OK, code);
        EXPECT_NE(SCC_I_FILEDIFFERS, code);
        EXPECT_FALSE(missing.opened);
        EXPECT_FALSE(textOut_.texts.empty());

        // A quick diff against a choice asks the client too.
        EXPECT_EQ(SCC_I_FILEDIFFERS,
                  corvane::DiffFile(Context(), Owner(), Path("a.txt").c_str(), SCC_DIFF_QD_CONTENTS,
                                    {Against::TagOrBranch, "REL_1"}));
        Edit("a.txt", "one\nmine\n");
        EXPECT_EQ(SCC_OK, corvane::DiffFile(Context(), Owner(), Path("a.txt").c_str(), SCC_DIFF_QD_CONTENTS,
                                            {Against::TagOrBranch, "REL_1"}));
        EXPECT_EQ(workDir_ + "/", Context().workingDirectory);
    }
    SCOPED_TRACE("the working copy on a branch");
    // A working copy on the branch: both windows say so.
    // The local edit of the diffs goes first, so that the update brings the branch's text as it is.
    ASSERT_EQ(0, unlink(Path("a.txt").c_str()));
    ASSERT_EQ(0, Cvs(workDir_, "update -r BR_1 a.txt"));
    std::string note;
    RevisionsShown({}, &note);
    EXPECT_EQ("The working copy is on branch BR_1.", note);
    chmod(Path("a.txt").c_str(), 0644);
    SCCRTN code = 0;
    const DiffShown onBranch = DiffWith({}, code);
    EXPECT_EQ(SCC_OK, code);
    EXPECT_EQ("File: a.txt (the working copy is on branch BR_1)", onBranch.file);
    ASSERT_FALSE(onBranch.labels.empty());
    EXPECT_EQ("revision 1.2.2.1 (the working copy's base)", onBranch.labels[0]);

    // At a plain tag and at a revision, by a per-file update that leaves no Tag file for the folder:
    // the Entries write these as they write a branch, and neither window calls them one.
    const struct {
        const char* update;
        const char* note;        // the Differences window's, after the file's name
        const char* historyNote; // the History window's sentence
    } stickies[] = {{"update -r REL_1 a.txt", "the working copy is at tag REL_1", "The working copy is at tag REL_1."},
                    {"update -r 1.1 a.txt", "the working copy is at revision 1.1",
                     "The working copy is at revision 1.1."}};
    for (const auto& sticky : stickies) {
        SCOPED_TRACE(sticky.update);
        ASSERT_EQ(0, Cvs(workDir_, sticky.update));
        RevisionsShown({}, &note);
        EXPECT_EQ(sticky.historyNote, note);
        const DiffShown shown = DiffWith({}, code);
        EXPECT_EQ(SCC_OK, code);
        EXPECT_EQ(std::string("File: a.txt (") + sticky.note + ")", shown.file);
        const DiffShown latest = DiffWith({Against::Latest, ""}, code);
        ASSERT_FALSE(latest.labels.empty());
        EXPECT_EQ(std::string::npos, latest.labels[0].find("branch")) << latest.labels[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, ChoicesTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
