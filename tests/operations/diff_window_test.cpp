// The Differences window (a diff without a quick-diff flag) on every root kind with each client: the
// client's own "diff -u" against the working copy's base revision and the repository's latest, the
// ignore flags, binary and new files; and the quick contents comparison leaving out what the same
// flags say, checked case by case against the client's own answer.
#include "operations/diff.h"
#include "operations/diff_window.h"
#include "operations_fixture.h"
#include "resources/resource.h"

#include <utility>

namespace corvanetest {
namespace {

namespace ui = platform::ui;

// What a diff call showed: the window as it opened and as it shows each later "Compared with" item,
// with the times of the diff's "---" and "+++" lines left out (they change from run to run).
struct Shown {
    SCCRTN code = 0;
    std::vector<std::string> views;
};

std::string WithoutTimes(const std::string& describe) {
    std::string out;
    for (std::size_t at = 0; at < describe.size();) {
        std::size_t end = describe.find('\n', at);
        end = end == std::string::npos ? describe.size() : end + 1;
        std::string line = describe.substr(at, end - at);
        at = end;
        if (line.rfind("    | --- ", 0) == 0 || line.rfind("    | +++ ", 0) == 0) {
            // "--- name<TAB>time<TAB>revision": the name and the revision stay.
            const std::size_t first = line.find('\t');
            const std::size_t last = line.rfind('\t');
            if (first != std::string::npos) {
                std::string rest = last != first ? " " + line.substr(last + 1) : std::string("\n");
                line = line.substr(0, first) + " (time)" + rest;
            }
        }
        out += line;
    }
    return out;
}

class DiffWindowFixture : public OperationsTest {
  protected:
    Shown Window(const std::string& path, LONG flags) {
        Shown shown;
        ui::Headless::Instance().PushResponder([&shown](ui::Request& r) {
            auto* d = ui::DialogOf<corvane::CDlgDiff>(r);
            if (d == nullptr) return ui::kIdCancel;
            shown.views.push_back(WithoutTimes(d->Describe()));
            for (std::size_t i = 1; i < d->Get(IDC_DIFF_WITH).items.size(); ++i) {
                EXPECT_TRUE(d->Select(IDC_DIFF_WITH, static_cast<int>(i)));
                shown.views.push_back(WithoutTimes(d->Describe()));
            }
            EXPECT_TRUE(d->Press(ui::kIdCancel)) << "Close (Escape) ends it";
            EXPECT_FALSE(d->IsOpen());
            return ui::kIdCancel;
        });
        shown.code = Diff(path, flags);
        ui::Headless::Instance().Reset();
        return shown;
    }

    // The window's lines from the file name to the summary, given its parts.
    static std::string Head(const std::string& file, const std::vector<std::string>& items, int selected,
                            const std::string& summary, const std::string& ignored) {
        std::string text = "dialog 4102 \"Differences\"\n"
                           "  static 4130 \"File: " +
                           file +
                           "\"\n"
                           "  static 4131 \"&Compared with:\"\n"
                           "  dropdown 4132 selected " +
                           std::to_string(selected) + (items.size() < 2 ? " disabled" : "") + "\n";
        for (std::size_t i = 0; i < items.size(); ++i)
            text += "    item " + std::to_string(i) + ": \"" + items[i] + "\"\n";
        text += "  static 4133 \"" + summary + "\"\n  static 4134 \"" + ignored + "\"\n";
        return text;
    }
    static std::string View(const std::vector<std::string>& lines) {
        std::string text = "  textview 4135 lines " + std::to_string(lines.size()) + " focus\n";
        for (const std::string& line : lines)
            text += "    | " + line + "\n";
        return text + "  button 2 \"Close\"\n";
    }
};

class DiffWindowTest : public OnEveryRoot<DiffWindowFixture> {};
class DiffWindowLocalTest : public DiffWindowFixture {};

const char* const kEvery = "Every difference is shown.";

TEST_P(DiffWindowTest, AnEditedFileShowsTheClientsUnifiedDiffAgainstItsBase) {
    MakeProject({{"a.txt", "one\ntwo\nthree\n"}, {"sub/b.txt", "same\n"}});
    Edit("a.txt", "one\n2\nthree\nfour\n");
    const Shown edited = Window(Path("a.txt"), 0);
    EXPECT_EQ(SCC_I_FILEDIFFERS, edited.code);
    ASSERT_EQ(1u, edited.views.size()) << "the repository has no later revision: one comparison";
    EXPECT_EQ(Head("a.txt", {"revision 1.1.1.1 (the working copy's base)"}, 0,
                   "The file differs from revision 1.1.1.1: 2 lines added, 1 line removed.", kEvery) +
                  View({"--- a.txt (time) 1.1.1.1", "+++ a.txt (time)", "@@ -1,3 +1,4 @@", " one", "-two",
                        "+2", " three", "+four"}),
              edited.views[0]);
    EXPECT_EQ(workDir_ + "/", Context().workingDirectory);

    // No differences: said so, and no text.
    const Shown same = Window(Path("sub/b.txt"), 0);
    EXPECT_EQ(SCC_OK, same.code);
    ASSERT_EQ(1u, same.views.size());
    EXPECT_EQ(Head("sub/b.txt", {"revision 1.1.1.1 (the working copy's base)"}, 0,
                   "The file is the same as revision 1.1.1.1.", kEvery) +
                  View({}),
              same.views[0]);

    // Nobody to show it to (the window cannot be shown): the same answers.
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), 0));
    EXPECT_EQ(SCC_OK, Diff(Path("sub/b.txt"), 0));
    EXPECT_EQ(0u, textOut_.texts.size()) << ::testing::PrintToString(textOut_.texts);
}

TEST_P(DiffWindowTest, AnotherUsersCommitIsTheLatestRevisionBesideTheBase) {
    MakeProject({{"a.txt", "one\ntwo\n"}});
    CommitAsOther("a.txt", "one\ntwo\ntheirs\n");
    Edit("a.txt", "ONE\ntwo\n");
    const Shown shown = Window(Path("a.txt"), 0);
    EXPECT_EQ(SCC_I_FILEDIFFERS, shown.code);
    ASSERT_EQ(2u, shown.views.size());
    const std::vector<std::string> items = {"revision 1.1.1.1 (the working copy's base)",
                                            "revision 1.2 (the latest in the repository)"};
    EXPECT_EQ(
        Head("a.txt", items, 0, "The file differs from revision 1.1.1.1: 1 line added, 1 line removed.",
             kEvery) +
            View({"--- a.txt (time) 1.1.1.1", "+++ a.txt (time)", "@@ -1,2 +1,2 @@", "-one", "+ONE", " two"}),
        shown.views[0]);
    EXPECT_EQ(Head("a.txt", items, 1, "The file differs from revision 1.2: 1 line added, 2 lines removed.",
                   kEvery) +
                  View({"--- a.txt (time) 1.2", "+++ a.txt (time)", "@@ -1,3 +1,2 @@", "-one", "+ONE", " two",
                        "-theirs"}),
              shown.views[1]);

    // The file as it was checked out is the same as its base, not as the latest: the answer is the
    // base's.
    Edit("a.txt", "one\ntwo\n");
    const Shown base = Window(Path("a.txt"), 0);
    EXPECT_EQ(SCC_OK, base.code);
    ASSERT_EQ(2u, base.views.size());
    EXPECT_NE(std::string::npos, base.views[0].find("\"The file is the same as revision 1.1.1.1.\""));
    EXPECT_NE(std::string::npos,
              base.views[1].find("\"The file differs from revision 1.2: 0 lines added, 1 line removed.\""));
}

TEST_P(DiffWindowTest, TheIgnoreFlagsReachTheClientAndTheAnswer) {
    MakeProject({{"a.txt", "int  Main() {\n    return 0;\n}\n"}});
    Edit("a.txt", "int main() {\r\n\treturn 0;  \r\n}\r\n");
    struct {
        LONG flags;
        SCCRTN code;
        const char* ignored;
        const char* summary;
    } const cases[] = {
        {0, SCC_I_FILEDIFFERS, kEvery,
         "The file differs from revision 1.1.1.1: 3 lines added, 3 lines removed."},
        {SCC_DIFF_IGNORECASE, SCC_I_FILEDIFFERS, "Letter case is ignored.",
         "The file differs from revision 1.1.1.1: 3 lines added, 3 lines removed."},
        {SCC_DIFF_IGNORESPACE, SCC_I_FILEDIFFERS, "Changes in the amount of white space are ignored.",
         "The file differs from revision 1.1.1.1: 1 line added, 1 line removed."},
        {SCC_DIFF_IGNORECASE | SCC_DIFF_IGNORESPACE, SCC_OK,
         "Letter case and changes in the amount of white space are ignored.",
         "The file is the same as revision 1.1.1.1."},
    };
    for (const auto& c : cases) {
        const Shown shown = Window(Path("a.txt"), c.flags);
        EXPECT_EQ(c.code, shown.code) << c.flags;
        ASSERT_EQ(1u, shown.views.size()) << c.flags;
        EXPECT_NE(std::string::npos, shown.views[0].find(std::string("static 4134 \"") + c.ignored + "\""))
            << shown.views[0];
        EXPECT_NE(std::string::npos, shown.views[0].find(std::string("static 4133 \"") + c.summary + "\""))
            << shown.views[0];
        // The quick contents comparison gives the same answer under the same flags.
        EXPECT_EQ(c.code, Diff(Path("a.txt"), SCC_DIFF_QD_CONTENTS | c.flags)) << c.flags;
    }
    // The lines as the client marks them with white space ignored: only the letter case is left.
    const Shown space = Window(Path("a.txt"), SCC_DIFF_IGNORESPACE);
    ASSERT_EQ(1u, space.views.size());
    EXPECT_NE(std::string::npos,
              space.views[0].find("    | @@ -1,3 +1,3 @@\n    | -int  Main() {\n    | +int main() {\n"
                                  "    |      return 0;\n    |  }\n"))
        << space.views[0];
}

TEST_P(DiffWindowTest, ABinaryFileSaysSoInsteadOfItsBytes) {
    const std::string bytes("GIF89a\0\x01\x02\xff\xfe\r\n\x1a\0end", 18);
    MakeProject({{"a.txt", "one\n"}, {"logo.gif", bytes}});
    ASSERT_EQ(0, Cvs(OtherCheckout(module_, "binary"), "admin -kb logo.gif"));
    ASSERT_EQ(0, Cvs(workDir_, "update -A logo.gif"));
    ASSERT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/-kb/"))
        << "stored and checked out binary";

    const Shown same = Window(Path("logo.gif"), 0);
    EXPECT_EQ(SCC_OK, same.code);
    ASSERT_EQ(1u, same.views.size());
    EXPECT_EQ(Head("logo.gif", {"revision 1.1.1.1 (the working copy's base)"}, 0,
                   "The file is the same as revision 1.1.1.1.", kEvery) +
                  View({}),
              same.views[0]);

    Edit("logo.gif", std::string("GIF89a\0\x01\x03\xff", 10));
    const Shown differs = Window(Path("logo.gif"), 0);
    EXPECT_EQ(SCC_I_FILEDIFFERS, differs.code);
    ASSERT_EQ(1u, differs.views.size());
    EXPECT_EQ(Head("logo.gif", {"revision 1.1.1.1 (the working copy's base)"}, 0,
                   "The file is binary and is not the same as revision 1.1.1.1.", kEvery) +
                  View({"Binary files differ."}),
              differs.views[0]);
}

TEST_P(DiffWindowTest, AFileAddedButNotCommittedIsAllNew) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("new.txt"), "first\nsecond\n");
    ASSERT_EQ(0, Cvs(workDir_, "add new.txt"));
    const Shown shown = Window(Path("new.txt"), 0);
    EXPECT_EQ(SCC_I_FILEDIFFERS, shown.code);
    ASSERT_EQ(1u, shown.views.size());
    EXPECT_EQ(
        Head("new.txt", {"no revision (the file is added but not committed yet)"}, 0,
             "The file is new: the repository has no revision of it yet, so every line is added.", kEvery) +
            View({"--- /dev/null (time)", "+++ new.txt (time)", "@@ -0,0 +1,2 @@", "+first", "+second"}),
        shown.views[0]);
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Diff(Path("new.txt"), SCC_DIFF_QD_CONTENTS))
        << "the quick diff as before";
}

TEST_P(DiffWindowTest, FilesNotUnderControlOrNotOnDiskShowNothing) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("loose.txt"), "x\n");
    chmod(Path("a.txt").c_str(), 0644);
    ASSERT_EQ(0, unlink(Path("a.txt").c_str()));
    for (const std::string& name : {"loose.txt", "a.txt"}) {
        ui::Headless::Instance().PushAnswer(ui::kIdCancel);
        EXPECT_EQ(SCC_E_FILENOTEXIST, Diff(Path(name), 0)) << name;
        EXPECT_EQ(1u, ui::Headless::Instance().Pending()) << "no window for " << name;
        ui::Headless::Instance().Reset();
    }
}

TEST_F(DiffWindowLocalTest, AFailedDiffRunShowsTheClientsWordsAndNoWindow) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_EXIT", "2");
    fake_.Set("FAKE_CVS_STDERR", "cvs [diff aborted]: no such repository");
    ui::Headless::Instance().PushAnswer(ui::kIdCancel);
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), SCC_DIFF_IGNORECASE | SCC_DIFF_IGNORESPACE));
    EXPECT_EQ(1u, ui::Headless::Instance().Pending()) << "no window";
    ui::Headless::Instance().Reset();
    const std::vector<RecordedRun> runs = Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(workDir_, runs[0].folder);
    EXPECT_EQ((std::vector<std::string>{"diff", "-u", "-i", "-b", "-r", "1.1.1.1", "a.txt"}),
              CommandOf(runs[0]));
    EXPECT_EQ((std::vector<std::string>{"cvs [diff aborted]: no such repository"}), textOut_.texts);
    EXPECT_EQ((std::vector<LONG>{SCC_MSG_ERROR}), textOut_.types);

    // Exit code 1 is "different" when the client printed a diff (the status run after it answers 0),
    // and a failure when it printed only why it gave up.
    fake_.Unset("FAKE_CVS_EXIT");
    fake_.Set("FAKE_CVS_EXIT_FOR", "diff:1");
    fake_.Unset("FAKE_CVS_STDERR");
    fake_.Set("FAKE_CVS_OUTPUT",
              "--- a.txt\t1 Jan 2024 00:00:00 -0000\t1.1.1.1\n+++ a.txt\t1 Jan 2024 00:00:01 "
              "-0000\n@@ -1 +1 @@\n-one\n+two\n");
    textOut_.texts.clear();
    textOut_.types.clear();
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(Path("a.txt"), 0));
    EXPECT_TRUE(textOut_.texts.empty()) << ::testing::PrintToString(textOut_.texts);
    fake_.Unset("FAKE_CVS_OUTPUT");
    fake_.Set("FAKE_CVS_STDERR", "cvs [diff aborted]: read lock failed - giving up");
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), 0));
    EXPECT_EQ((std::vector<std::string>{"cvs [diff aborted]: read lock failed - giving up"}), textOut_.texts);
}

// The real client ends with exit code 1 when it cannot diff at all: a root without the module, a
// revision the file does not have.
TEST_P(DiffWindowTest, TheClientGivingUpIsAFailureNotADifference) {
    MakeProject({{"a.txt", "one\n"}});
    Edit("a.txt", "two\n");
    ASSERT_EQ(0, Shell(RealCvs() + " -d " + ShellQuote(scratch_.Sub("empty")) + " init"));
    const std::string root = Context().cvsRoot;
    Context().cvsRoot = scratch_.Sub("empty");
    ui::Headless::Instance().PushAnswer(ui::kIdCancel);
    if (Kind() == RootKind::Local) {
        EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), 0));
        EXPECT_FALSE(textOut_.texts.empty());
    }
    Context().cvsRoot = root;
    // A base revision the repository lacks (an Entries record edited by hand).
    std::string entries = ReadFile(Path("CVS/Entries"));
    entries.replace(entries.find("/1.1.1.1/"), 9, "/1.9/");
    chmod(Path("CVS/Entries").c_str(), 0644);
    WriteFile(Path("CVS/Entries"), entries);
    textOut_.texts.clear();
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(Path("a.txt"), 0));
    EXPECT_NE(std::string::npos, ::testing::PrintToString(textOut_.texts).find("1.9"))
        << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ(1u, ui::Headless::Instance().Pending()) << "no window";
    ui::Headless::Instance().Reset();
}

INSTANTIATE_TEST_SUITE_P(Roots, DiffWindowTest, EveryRoot(), RootParamName);

// The comparison that leaves out letter case or white space, case by case: the quick contents
// comparison (through SccDiff, on the fetched copy) and the client's own "diff" with -i and -b must
// give the same answer. Columns: exact, -i, -b, -i -b; true for "differs".
struct IgnoreCase {
    const char* name;
    std::string repository;
    std::string local;
    bool differs[4];
};

TEST_F(DiffWindowLocalTest, TheQuickComparisonIgnoresWhatTheClientIgnores) {
    const IgnoreCase cases[] = {
        {"equal", "same\n", "same\n", {false, false, false, false}},
        {"letter-case", "Hello World\n", "hello WORLD\n", {true, false, true, false}},
        {"amount-of-space", "a b\tc\n", "a \t  b c\n", {true, true, false, false}},
        {"trailing-blanks", "a\n", "a  \t\n", {true, true, false, false}},
        {"cr-lf", "a\nb\n", "a\r\nb\r\n", {true, true, false, false}},
        {"vertical-tab", "a\vb\n", "a b\n", {true, true, false, false}},
        {"blank-only-line", "a\n\nb\n", "a\n  \nb\n", {true, true, false, false}},
        {"no-last-line-feed", "a\nb\n", "a\nb", {true, true, false, false}},
        {"leading-blanks", "x\n", "  x\n", {true, true, true, true}},
        {"space-taken-out", "a b\n", "ab\n", {true, true, true, true}},
        {"extra-empty-line", "a\n", "a\n\n", {true, true, true, true}},
        {"extra-blank-line-at-end", "a\n", "a\n \n", {true, true, true, true}},
        {"empty-line-removed-at-end", "a\n\n", "a\n", {true, true, true, true}},
        {"not-ascii-letters", "\xc4\n", "\xe4\n", {true, true, true, true}},
        {"case-and-space", "Int  X;\n", "int x;\r\n", {true, true, true, false}},
        {"zero-bytes-compare-exactly",
         std::string("a\0b\n", 4),
         std::string("a\0B\n", 4),
         {true, true, true, true}},
    };
    std::map<std::string, std::string> files;
    for (const IgnoreCase& c : cases)
        files[std::string(c.name) + ".txt"] = c.repository;
    MakeProject(files);
    const LONG flags[4] = {0, SCC_DIFF_IGNORECASE, SCC_DIFF_IGNORESPACE,
                           SCC_DIFF_IGNORECASE | SCC_DIFF_IGNORESPACE};
    const char* const options[4] = {"", "-i ", "-b ", "-i -b "};
    for (const IgnoreCase& c : cases) {
        const std::string name = std::string(c.name) + ".txt";
        Edit(name, c.local);
        for (int k = 0; k < 4; ++k) {
            const SCCRTN expected = c.differs[k] ? SCC_I_FILEDIFFERS : SCC_OK;
            EXPECT_EQ(c.differs[k] ? 1 : 0, Cvs(workDir_, std::string("-Q diff ") + options[k] + name))
                << "the client on " << c.name << " " << options[k];
            EXPECT_EQ(expected, Diff(Path(name), SCC_DIFF_QD_CONTENTS | flags[k]))
                << c.name << " " << options[k];
        }
    }
}

// Runs of blanks and held line feeds across the comparison's 1 MiB blocks.
TEST(CompareContentsIgnoring, BlanksAcrossBlocks) {
    constexpr std::size_t kMiB = 1024 * 1024;
    TempFolder folder;
    const std::string lines(kMiB - 2, 'x');
    ASSERT_TRUE(WriteWholeFile(folder.Sub("copy"), lines + "a b\nend\n"));
    ASSERT_TRUE(WriteWholeFile(folder.Sub("local"), lines + "a    \t b  \r\nEND"));
    ASSERT_TRUE(WriteWholeFile(folder.Sub("other"), lines + "a    \t b  \r\n\nend"));
    using corvane::CompareContents;
    using corvane::kIgnoreCase;
    using corvane::kIgnoreSpace;
    EXPECT_EQ(SCC_OK, CompareContents(folder.Sub("local"), folder.Sub("copy"), kIgnoreCase | kIgnoreSpace));
    EXPECT_EQ(SCC_I_FILEDIFFERS, CompareContents(folder.Sub("local"), folder.Sub("copy"), kIgnoreSpace));
    EXPECT_EQ(SCC_I_FILEDIFFERS, CompareContents(folder.Sub("other"), folder.Sub("copy"), kIgnoreSpace));
    EXPECT_EQ(SCC_I_FILEDIFFERS, CompareContents(folder.Sub("local"), folder.Sub("copy"), 0));
    EXPECT_EQ(SCC_E_FILENOTEXIST, CompareContents(folder.Sub("none"), folder.Sub("copy"), kIgnoreSpace));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, CompareContents(folder.Sub("copy"), folder.Sub("none"), kIgnoreCase));
}

// The client's diff output as a Windows client prints it (CR LF), with its header, a removed line
// that begins with "--", and the sentence of a binary file.
TEST(ReadClientDiff, HeaderLineEndsCountsAndBinaryFiles) {
    const corvane::ClientDiff text = corvane::ReadClientDiff(
        "Index: a.txt\r\n===================================================================\r\n"
        "RCS file: /r/a.txt,v\r\nretrieving revision 1.1\r\ndiff -u -r1.1 a.txt\r\n"
        "--- a.txt\t1 Jan 2024 00:00:00 -0000\t1.1\r\n+++ a.txt\t1 Jan 2024 00:00:01 -0000\r\n"
        "@@ -1,2 +1,2 @@\r\n--- a rule\r\n+++ a plus\r\n keep\r\n",
        1);
    EXPECT_TRUE(text.differs);
    EXPECT_FALSE(text.binary);
    EXPECT_EQ("--- a.txt\t1 Jan 2024 00:00:00 -0000\t1.1\n+++ a.txt\t1 Jan 2024 00:00:01 -0000\n"
              "@@ -1,2 +1,2 @@\n--- a rule\n+++ a plus\n keep\n",
              text.text);
    EXPECT_EQ(1u, text.added);
    EXPECT_EQ(1u, text.removed);

    const corvane::ClientDiff binary = corvane::ReadClientDiff(
        "Index: b.gif\n====\nRCS file: /r/b.gif,v\nretrieving revision 1.1\ndiff -u -r1.1 b.gif\n"
        "Binary files /var/tmp/cvszFOzug and b.gif differ\n",
        1);
    EXPECT_TRUE(binary.binary);
    EXPECT_EQ("", binary.text);

    const corvane::ClientDiff same =
        corvane::ReadClientDiff("Index: a.txt\n====\nRCS file: /r/a.txt,v\nretrieving revision 1.1\n", 0);
    EXPECT_FALSE(same.differs);
    EXPECT_EQ("", same.text);
}

TEST(RepositoryRevisionOf, TheRevisionOrNone) {
    EXPECT_EQ("1.3", corvane::RepositoryRevisionOf("   Working revision:\t1.2\n"
                                                   "   Repository revision:\t1.3\t/r/m/a.txt,v\n"));
    EXPECT_EQ("1.2.2.1", corvane::RepositoryRevisionOf("   Repository revision:\t1.2.2.1\t/r/a,v\r\n"));
    EXPECT_EQ("", corvane::RepositoryRevisionOf("   Repository revision:\tNo revision control file\n"));
    EXPECT_EQ("", corvane::RepositoryRevisionOf("cvs status: nothing known about a.txt\n"));
}

// The Entries write a branch, a plain tag and a revision alike ("T" and the name): what each reader
// makes of them, and what the windows then say.
TEST(StickyName, TheReadersAndTheNote) {
    using corvane::StickyName;
    EXPECT_EQ(StickyName::Branch, corvane::StickyNameOfStatus("File: a.txt\tStatus: Up-to-date\n"
                                                              "   Sticky Tag:\t\tBR_1 (branch: 1.2.2)\n"
                                                              "   Sticky Date:\t\t(none)\n"));
    EXPECT_EQ(StickyName::Tag, corvane::StickyNameOfStatus("File: a.txt\tStatus: Up-to-date\r\n"
                                                           "   Sticky Tag:\t\tREL_1 (revision: 1.2)\r\n"));
    EXPECT_EQ(StickyName::Unknown, corvane::StickyNameOfStatus("File: a.txt\tStatus: Up-to-date\n"
                                                               "   Sticky Tag:\t\t(none)\n"
                                                               "   Sticky Options:\t(revision: 1.2)\n"));
    EXPECT_EQ(StickyName::Unknown, corvane::StickyNameOfStatus("File: a.txt\tStatus: Up-to-date\n"
                                                               "   Sticky Tag:\t\tGONE - MISSING from RCS file!\n"));
    EXPECT_EQ(StickyName::Unknown, corvane::StickyNameOfStatus("cvs status: nothing known about a.txt\n"));

    EXPECT_EQ(StickyName::Revision, corvane::StickyNameOfField("T1.2"));
    EXPECT_EQ(StickyName::Branch, corvane::StickyNameOfField("T1.2.2"));
    EXPECT_EQ(StickyName::Tag, corvane::StickyNameOfField("NREL_1"));
    EXPECT_EQ(StickyName::Unknown, corvane::StickyNameOfField("TREL_1"));
    EXPECT_EQ(StickyName::Unknown, corvane::StickyNameOfField(""));

    const struct {
        const char* tagDate;
        StickyName name;
        const char* note;
    } notes[] = {
        {"TBR_1", StickyName::Branch, "the working copy is on branch BR_1"},
        {"TREL_1", StickyName::Tag, "the working copy is at tag REL_1"},
        {"NREL_1", StickyName::Tag, "the working copy is at tag REL_1"},
        {"T1.2", StickyName::Revision, "the working copy is at revision 1.2"},
        {"TX", StickyName::Unknown, "the working copy is at tag or branch X"},
        {"D2024.01.31.00.00.00", StickyName::Unknown, "the working copy is at a date (2024.01.31.00.00.00)"},
        {"", StickyName::Unknown, ""},
    };
    for (const auto& c : notes)
        EXPECT_EQ(c.note, corvane::StickyNote(c.tagDate, c.name)) << c.tagDate;
}

} // namespace
} // namespace corvanetest
