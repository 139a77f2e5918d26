// The Properties window and the Folder differences window against a real repository on every root
// kind with each client: every field read from what the real client says of real files (checked in,
// tagged, binary, modified here, newer in the repository, added, removed, in conflict, not under
// control), the answers with and without the window, and the refusals.
#include "operations/info_windows.h"
#include "operations_fixture.h"
#include "resources/resource.h"

#include <map>

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using corvane::CDlgDirDiff;
using corvane::CDlgProperties;

using Rows = std::vector<std::vector<std::string>>;

class InfoWindowsFixture : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        MakeProject({{"main.cpp", "int main() {}\n"},
                     {"logo.ico", std::string("GIF89a\0\1", 8)},
                     {"sub/s.h", "int s;\n"},
                     {"b.cpp", "b\n"},
                     {"c.cpp", "c\n"},
                     {"gone.cpp", "gone\n"}});
        // The binary file is stored as such, as the provider's add would store it.
        ASSERT_EQ(0, Cvs(workDir_, "admin -kb logo.ico"));
        ASSERT_EQ(0, Cvs(workDir_, "update -A logo.ico"));
    }

    SCCRTN Properties(const std::string& relative) {
        return NoLeak([&] { return SccProperties(context_, Owner(), Path(relative).c_str()); });
    }
    SCCRTN DirDiff(const std::string& folder, LONG flags = 0) {
        return NoLeak([&] { return SccDirDiff(context_, Owner(), folder.c_str(), flags, nullptr); });
    }

    // Answers the next Properties window: keeps the text of every value and closes it with Escape.
    void OnProperties() {
        ui::Headless::Instance().PushResponder([this](ui::Request& request) {
            auto* dialog = ui::DialogOf<CDlgProperties>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            EXPECT_EQ(dialog->TemplateId(), IDD_PROPERTIES);
            caption_ = dialog->Caption();
            for (int id = IDC_PROPERTIES_FILE; id <= IDC_PROPERTIES_ENTRY; id += 2)
                fields_[id] = dialog->Text(id);
            EXPECT_TRUE(dialog->Press(ui::kIdCancel));
            return 0;
        });
    }
    void OnDirDiff() {
        ui::Headless::Instance().PushResponder([this](ui::Request& request) {
            auto* dialog = ui::DialogOf<CDlgDirDiff>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            EXPECT_EQ(dialog->TemplateId(), IDD_DIRDIFF);
            summary_ = dialog->Text(IDC_DIRDIFF_SUMMARY);
            rows_ = dialog->Get(IDC_DIRDIFF_LIST).rows;
            columns_.clear();
            for (const ui::Column& column : dialog->Get(IDC_DIRDIFF_LIST).columns)
                columns_.push_back(column.title);
            EXPECT_TRUE(dialog->Press(ui::kIdCancel));
            return 0;
        });
    }
    std::size_t Shown() const { return ui::Headless::Instance().History().size(); }

    std::string Field(int id) { return fields_[id]; }
    std::string RepositoryFile(const std::string& relative) const {
        return repository_ + "/" + module_ + "/" + relative + ",v";
    }
    bool SaidError(const std::string& words) const {
        for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
            if (textOut_.types[i] == SCC_MSG_ERROR && textOut_.texts[i].find(words) != std::string::npos)
                return true;
        return false;
    }

    std::string caption_, summary_;
    std::map<int, std::string> fields_;
    Rows rows_;
    std::vector<std::string> columns_;
};

class PropertiesTest : public OnEveryRoot<InfoWindowsFixture> {};

TEST_P(PropertiesTest, ShowsWhatTheClientAndTheEntriesSayOfEachKindOfFile) {
    // Checked in: one revision on, the same here and in the repository.
    Edit("main.cpp", "int main() { return 0; }\n");
    ASSERT_EQ(SCC_OK, Checkin({Path("main.cpp")}, "second"));
    OnProperties();
    EXPECT_EQ(SCC_OK, Properties("main.cpp"));
    EXPECT_EQ(caption_, "Properties of main.cpp");
    EXPECT_EQ(Field(IDC_PROPERTIES_FILE), "main.cpp");
    EXPECT_EQ(Field(IDC_PROPERTIES_STATUS), "Up-to-date");
    EXPECT_EQ(Field(IDC_PROPERTIES_WORKING), "1.2");
    EXPECT_EQ(Field(IDC_PROPERTIES_REPOSITORY), "1.2");
    EXPECT_EQ(Field(IDC_PROPERTIES_RCSFILE), RepositoryFile("main.cpp"));
    EXPECT_EQ(Field(IDC_PROPERTIES_TAG), "none");
    EXPECT_EQ(Field(IDC_PROPERTIES_DATE), "none");
    EXPECT_EQ(Field(IDC_PROPERTIES_KEYWORDS), "-kkv (the default: keywords with their values)");
    const std::string entry = Field(IDC_PROPERTIES_ENTRY);
    EXPECT_EQ(entry.substr(0, 27), "Revision:  1.2\nWritten:   2") << entry;
    EXPECT_NE(entry.find(" UTC\nOptions:   none\nTag/date:  none\n"), std::string::npos) << entry;

    // Binary, and on a sticky tag in a subfolder.
    OnProperties();
    EXPECT_EQ(SCC_OK, Properties("logo.ico"));
    EXPECT_EQ(Field(IDC_PROPERTIES_KEYWORDS),
              "-kb (binary: as stored, no keyword expansion, no line-end conversion)");
    EXPECT_NE(Field(IDC_PROPERTIES_ENTRY).find("Options:   -kb\n"), std::string::npos);
    ASSERT_EQ(0, Cvs(workDir_, "tag rel1 sub/s.h"));
    ASSERT_EQ(0, Cvs(workDir_, "update -r rel1 sub/s.h"));
    OnProperties();
    EXPECT_EQ(SCC_OK, Properties("sub/s.h"));
    EXPECT_EQ(Field(IDC_PROPERTIES_FILE), "sub/s.h");
    EXPECT_EQ(Field(IDC_PROPERTIES_TAG), "rel1 (revision: 1.1.1.1)");
    EXPECT_EQ(Field(IDC_PROPERTIES_RCSFILE), RepositoryFile("sub/s.h"));
    EXPECT_NE(Field(IDC_PROPERTIES_ENTRY).find("Tag/date:  Trel1 (sticky tag rel1)\n"), std::string::npos);

    // On a sticky date.
    ASSERT_EQ(0, Cvs(workDir_, "update -D \"2037-01-01 00:00:00 UTC\" c.cpp"));
    OnProperties();
    EXPECT_EQ(SCC_OK, Properties("c.cpp"));
    EXPECT_EQ(Field(IDC_PROPERTIES_DATE), "2037-01-01 00:00:00 UTC");
    EXPECT_NE(Field(IDC_PROPERTIES_ENTRY)
                  .find("Tag/date:  D2037.01.01.00.00.00 (sticky date 2037-01-01 00:00:00 UTC)"),
              std::string::npos)
        << Field(IDC_PROPERTIES_ENTRY);

    // Modified here; newer in the repository; added; removed here.
    Edit("main.cpp", "int main() { return 1; }\n");
    CommitAsOther("b.cpp", "theirs\n");
    WriteFile(Path("new.cpp"), "new\n");
    ASSERT_EQ(0, Cvs(workDir_, "add new.cpp"));
    ASSERT_EQ(0, Shell("rm -f " + ShellQuote(Path("gone.cpp"))));
    ASSERT_EQ(0, Cvs(workDir_, "remove gone.cpp"));
    struct {
        const char* file;
        const char* status;
        const char* working;
        const char* repository;
        const char* entryRevision;
    } const cases[] = {
        {"main.cpp", "Locally Modified", "1.2", "1.2", "Revision:  1.2\n"},
        {"b.cpp", "Needs Patch", "1.1.1.1", "1.2", "Revision:  1.1.1.1\n"},
        {"new.cpp", "Locally Added", "none: added here, not committed yet",
         "none: the repository has no revision of it yet", "Revision:  0 (added, not committed yet)\n"},
        {"gone.cpp", "Locally Removed (the file is not in the folder)",
         "1.1.1.1, removed here, not committed yet", "1.1.1.1",
         "Revision:  -1.1.1.1 (removed, not committed yet)\n"},
    };
    for (const auto& c : cases) {
        fields_.clear();
        OnProperties();
        EXPECT_EQ(SCC_OK, Properties(c.file)) << c.file;
        EXPECT_EQ(Field(IDC_PROPERTIES_STATUS), c.status) << c.file;
        EXPECT_EQ(Field(IDC_PROPERTIES_WORKING), c.working) << c.file;
        EXPECT_EQ(Field(IDC_PROPERTIES_REPOSITORY), c.repository) << c.file;
        EXPECT_EQ(Field(IDC_PROPERTIES_ENTRY).rfind(c.entryRevision, 0), 0u) << Field(IDC_PROPERTIES_ENTRY);
    }
    EXPECT_EQ(Field(IDC_PROPERTIES_RCSFILE), RepositoryFile("gone.cpp"));
    EXPECT_EQ(0u, ui::Headless::Instance().Pending());

    // Headless with nobody to show it to, the answer is the same.
    EXPECT_EQ(SCC_OK, Properties("main.cpp"));
}

TEST_P(PropertiesTest, AFileNotUnderControlIsRefusedWithoutAWindow) {
    WriteFile(Path("notes.txt"), "mine\n");
    const std::size_t shown = Shown();
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Properties("notes.txt"));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Properties("sub/none.h"));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, NoLeak([&] {
                  return SccProperties(context_, Owner(), (scratch_.path() + "/elsewhere.cpp").c_str());
              }));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, Properties("sub"));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED,
              NoLeak([&] { return SccProperties(context_, Owner(), workDir_.c_str()); }));
    EXPECT_EQ(shown, Shown());
    EXPECT_TRUE(SaidError("notes.txt is not under version control."));
    EXPECT_TRUE(SaidError(workDir_ + " is a folder: Properties tells of one file at a time."));
}

INSTANTIATE_TEST_SUITE_P(Roots, PropertiesTest, EveryRoot(), RootParamName);

class DirDiffTest : public OnEveryRoot<InfoWindowsFixture> {};

TEST_P(DirDiffTest, ListsEveryKindOfDifferenceSortedByPath) {
    // Nothing differs yet: 0, with the window and without it.
    OnDirDiff();
    EXPECT_EQ(SCC_OK, DirDiff(workDir_));
    EXPECT_EQ(summary_, "Nothing in " + workDir_ + "/ differs from the repository.");
    EXPECT_TRUE(rows_.empty());
    EXPECT_EQ(columns_, (std::vector<std::string>{"State", "Path"}));
    EXPECT_EQ(SCC_OK, DirDiff(workDir_, SCC_DIFF_QD_CONTENTS));

    Edit("main.cpp", "int main() { return 1; }\n"); // M
    Edit("sub/s.h", "int s2;\n");                   // M in the subfolder
    CommitAsOther("b.cpp", "theirs\n");             // U or P
    Edit("c.cpp", "mine\n");                        // C: both changed the one line
    CommitAsOther("c.cpp", "theirs\n");
    WriteFile(Path("new.cpp"), "new\n"); // A
    ASSERT_EQ(0, Cvs(workDir_, "add new.cpp"));
    ASSERT_EQ(0, Shell("rm -f " + ShellQuote(Path("gone.cpp")))); // R
    ASSERT_EQ(0, Cvs(workDir_, "remove gone.cpp"));
    WriteFile(Path("Notes.txt"), "mine\n"); // ?
    WriteFile(Path("newdir/f.txt"), "f\n"); // ? a folder
    const std::vector<std::string> before = {ReadFile(Path("main.cpp")), ReadFile(Path("b.cpp")),
                                             ReadFile(Path("c.cpp")), ReadFile(Path("CVS/Entries"))};

    const std::size_t shown = Shown();
    for (LONG quick : {SCC_DIFF_QD_CONTENTS, SCC_DIFF_QD_CHECKSUM, SCC_DIFF_QD_TIME})
        EXPECT_EQ(SCC_I_FILEDIFFERS, DirDiff(workDir_, quick)) << quick;
    EXPECT_EQ(shown, Shown()); // the quick answers show nothing

    OnDirDiff();
    EXPECT_EQ(SCC_I_FILEDIFFERS, DirDiff(workDir_ + "/"));
    EXPECT_EQ(summary_, "8 files in " + workDir_ + "/ differ from the repository:");
    ASSERT_EQ(rows_.size(), 8u);
    const char newer = rows_[0][0][0];
    EXPECT_TRUE(newer == 'U' || newer == 'P') << rows_[0][0];
    EXPECT_EQ(rows_, (Rows{{std::string(1, newer) + "  Newer in the repository", "b.cpp"},
                           {"C  Conflict", "c.cpp"},
                           {"R  Removed", "gone.cpp"},
                           {"M  Modified", "main.cpp"},
                           {"A  Added", "new.cpp"},
                           {"?  Not under version control", "newdir/"},
                           {"?  Not under version control", "Notes.txt"},
                           {"M  Modified", "sub/s.h"}}));
    // Nothing was changed by looking.
    EXPECT_EQ(before, (std::vector<std::string>{ReadFile(Path("main.cpp")), ReadFile(Path("b.cpp")),
                                                ReadFile(Path("c.cpp")), ReadFile(Path("CVS/Entries"))}));

    // A subfolder alone, its paths relative to it.
    OnDirDiff();
    EXPECT_EQ(SCC_I_FILEDIFFERS, DirDiff(Path("sub")));
    EXPECT_EQ(rows_, (Rows{{"M  Modified", "s.h"}}));
    EXPECT_EQ(summary_, "1 file in " + Path("sub") + "/ differs from the repository:");
}

TEST_P(DirDiffTest, RefusesAFolderOutsideTheProjectMissingOrNotUnderControl) {
    WriteFile(Path("newdir/f.txt"), "f\n");
    const std::size_t shown = Shown();
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, DirDiff(scratch_.path()));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, DirDiff(Path("newdir")));
    EXPECT_EQ(SCC_E_FILENOTEXIST, DirDiff(Path("nowhere")));
    EXPECT_EQ(SCC_E_FILENOTCONTROLLED, DirDiff(workDir_ + "/../" + "x"));
    EXPECT_EQ(shown, Shown());
    EXPECT_TRUE(SaidError("newdir/ is not under version control."));
}

// After an update whose merge left conflicts, the client's dry run names the file with "C" and ends
// with 1: the window shows the conflict and the answer is that files differ, with no error line.
TEST_P(DirDiffTest, ShowsTheConflictsAMergeLeft) {
    Edit("c.cpp", "mine\n");
    CommitAsOther("c.cpp", "theirs\n");
    Edit("main.cpp", "int main() { return 1; }\n");
    Cvs(workDir_, "update c.cpp"); // merges, with conflicts (the client ends with 1 or 0 by root kind)
    const std::string merged = ReadFile(Path("c.cpp"));
    ASSERT_NE(std::string::npos, merged.find("<<<<<<<")) << merged;

    for (LONG quick : {SCC_DIFF_QD_CONTENTS, SCC_DIFF_QD_TIME})
        EXPECT_EQ(SCC_I_FILEDIFFERS, DirDiff(workDir_, quick)) << quick;
    OnDirDiff();
    const std::size_t shown = Shown();
    EXPECT_EQ(SCC_I_FILEDIFFERS, DirDiff(workDir_));
    EXPECT_EQ(shown + 1, Shown());
    EXPECT_EQ(rows_, (Rows{{"C  Conflict", "c.cpp"}, {"M  Modified", "main.cpp"}}));
    for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
        EXPECT_NE(SCC_MSG_ERROR, textOut_.types[i]) << textOut_.texts[i];
    EXPECT_EQ(merged, ReadFile(Path("c.cpp")));
}

INSTANTIATE_TEST_SUITE_P(Roots, DirDiffTest, EveryRoot(), RootParamName);

// A run the client fails (its repository is gone): the client's words as error lines and an error code,
// no window.
TEST_F(InfoWindowsFixture, AFailedRunAnswersItsCodeWithTheClientsWords) {
    Context().cvsRoot = scratch_.path() + "/no-repository";
    const std::size_t shown = Shown();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Properties("main.cpp"));
    EXPECT_TRUE(SaidError("no-repository"));
    textOut_ = TextOutLog();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, DirDiff(workDir_));
    EXPECT_TRUE(SaidError("no-repository"));
    EXPECT_EQ(shown, Shown());
}

} // namespace
} // namespace corvanetest
