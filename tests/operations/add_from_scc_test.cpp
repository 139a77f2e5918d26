// Add from source control through the export on every root kind and with each client: the window lists
// the repository folder by folder as the user opens them, the picked files (in several folders, a
// binary one, names with spaces) land read-only and controlled in the working copy or in the folder
// the IDE names, and the names go back to the IDE in an array the clean-up call frees. Then the cases
// where the user's files stand in the way, a folder that cannot hold the file, a listing that fails,
// and Cancel.
#include "fixtures/fault_support.h"
#include "operations_fixture.h"
#include "project/add_from_scc.h"
#include "resources/resource.h"

#include <functional>
#include <map>

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using corvane::CDlgAddFromScc;
using corvane::FolderListingOf;
using corvane::PickedFile;
using corvane::RepositoryItem;

using Rows = std::vector<std::vector<std::string>>;

// The row of the window whose name cell (indent and mark cut off) is `name`, or -1.
int RowOf(const CDlgAddFromScc& dialog, const std::string& name) {
    const Rows& rows = dialog.Get(IDC_ADDFROMSCC_LIST).rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string& cell = rows[r][0];
        if (cell.size() >= name.size() && cell.compare(cell.size() - name.size(), name.size(), name) == 0 &&
            (cell.size() == name.size() || cell[cell.size() - name.size() - 1] == ' '))
            return static_cast<int>(r);
    }
    return -1;
}

std::vector<std::string> NameCells(const CDlgAddFromScc& dialog) {
    std::vector<std::string> cells;
    for (const auto& row : dialog.Get(IDC_ADDFROMSCC_LIST).rows)
        cells.push_back(row[0] + (row[1].empty() ? "" : " | " + row[1]));
    return cells;
}

// Opens folders and picks files by their names, in order, as the user double-clicks them.
void Activate(CDlgAddFromScc& dialog, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const int row = RowOf(dialog, name);
        ASSERT_GE(row, 0) << name << "\n" << ::testing::PrintToString(NameCells(dialog));
        EXPECT_TRUE(dialog.DoubleClick(IDC_ADDFROMSCC_LIST, row));
    }
}

class AddFromSccFixture : public OperationsTest {
  protected:
    // The project has a.txt; another user then adds folders and files the working copy has not seen.
    void MakeRepository() {
        MakeProject({{"a.txt", "one\n"}});
        other_ = OtherCheckout(module_);
        WriteFile(other_ + "/logo.bin", binary_);
        WriteFile(other_ + "/sub dir/c d.txt", "spaces\n");
        WriteFile(other_ + "/deep/y.txt", "y\n");
        WriteFile(other_ + "/deep/er/x.txt", "x\n");
        ASSERT_EQ(0, Cvs(other_, "add -kb logo.bin"));
        // Folders and files in separate runs: a client of a server adds a folder's files only once the
        // folder is there.
        ASSERT_EQ(0, Cvs(other_, "add 'sub dir' deep"));
        ASSERT_EQ(0, Cvs(other_, "add deep/er"));
        ASSERT_EQ(0, Cvs(other_, "add 'sub dir/c d.txt' deep/y.txt deep/er/x.txt"));
        ASSERT_EQ(0, Cvs(other_, "commit -m theirs"));
    }

    // Drives the next window: `drive` acts as the user, then the window's state is kept.
    void OnWindow(std::function<void(CDlgAddFromScc&)> drive) {
        ui::Headless::Instance().PushResponder([this, drive](ui::Request& request) {
            auto* dialog = ui::DialogOf<CDlgAddFromScc>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            EXPECT_EQ(IDD_ADDFROMSCC, dialog->TemplateId());
            EXPECT_EQ("Add from Source Control", dialog->Caption());
            drive(*dialog);
            return 0;
        });
    }
    // SccAddFromScc; `into` is the IDE's folder (empty for none). The names it answers, then freed.
    SCCRTN AddFromScc(std::vector<std::string>& answered, const std::string& into = std::string()) {
        LONG count = into.empty() ? 0 : 1;
        const char* folder = into.c_str();
        LPCSTR* names = into.empty() ? nullptr : &folder;
        const SCCRTN result = NoLeak([&] { return SccAddFromScc(context_, Owner(), &count, &names); });
        answered.clear();
        if (count > 0 && names != nullptr && names != &folder)
            for (LONG i = 0; i < count; ++i)
                answered.push_back(names[i]);
        if (count > 0) {
            EXPECT_NE(&folder, names);
            EXPECT_EQ(SCC_OK, SccAddFromScc(context_, Owner(), nullptr, &names));
            EXPECT_EQ(nullptr, names);
        }
        EXPECT_TRUE(Context().addedFromSccNames.empty());
        return result;
    }

    bool Said(LONG kind, const std::string& words) const {
        for (std::size_t i = 0; i < textOut_.texts.size(); ++i)
            if (textOut_.types[i] == kind && textOut_.texts[i].find(words) != std::string::npos) return true;
        return false;
    }

    const std::string binary_ = std::string("bin\0\x01\xff\r\n", 8);
    std::string other_;
};

// Cancel mode's text-out: once armed, the IDE answers cancel to every call (the first is the first
// line the fetch's first client run prints, or its first poll).
bool cancelArmed = false;
LONG CancelArmedTextOut(LPSTR text, LONG kind) {
    RecordTextOut(text, kind);
    return cancelArmed ? SCC_MSG_RTN_CANCEL : SCC_MSG_RTN_OK;
}

class AddFromSccTest : public OnEveryRoot<AddFromSccFixture> {};
class AddFromSccLocalTest : public AddFromSccFixture {};

TEST_P(AddFromSccTest, PicksInSeveralFoldersLandControlledInTheWorkingCopyAndInTheIdesFolder) {
    MakeRepository();
    std::vector<std::string> before, opened;
    OnWindow([&](CDlgAddFromScc& dialog) {
        before = NameCells(dialog);
        Activate(dialog, {"deep", "er", "x.txt", "sub dir", "c d.txt", "logo.bin"});
        opened = NameCells(dialog);
        EXPECT_EQ("3 files picked.", dialog.Text(IDC_ADDFROMSCC_SUMMARY));
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    std::vector<std::string> names;
    EXPECT_EQ(SCC_OK, AddFromScc(names)) << ::testing::PrintToString(textOut_.texts);

    // The top folder as the window opened: folders first, nothing below them listed yet.
    EXPECT_EQ((std::vector<std::string>{"[+] deep", "[+] sub dir", "     a.txt", "     logo.bin"}), before);
    EXPECT_EQ((std::vector<std::string>{"[-] deep", "        [-] er", "                     x.txt | Yes",
                                        "             y.txt", "[-] sub dir", "             c d.txt | Yes",
                                        "     a.txt", "     logo.bin | Yes"}),
              opened);

    // Names relative to the project folder; each file controlled, read-only, the binary byte for byte.
    EXPECT_EQ((std::vector<std::string>{"deep/er/x.txt", "sub dir/c d.txt", "logo.bin"}), names);
    EXPECT_EQ("x\n", ReadFile(Path("deep/er/x.txt")));
    EXPECT_EQ("spaces\n", ReadFile(Path("sub dir/c d.txt")));
    EXPECT_EQ(binary_, ReadFile(Path("logo.bin")));
    for (const std::string& name : names) {
        EXPECT_TRUE(IsReadOnly(Path(name))) << name;
        EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(Path(name))) << name;
    }
    EXPECT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/logo.bin/1.1/"));
    EXPECT_NE(std::string::npos, ReadFile(Path("CVS/Entries")).find("/-kb/"));
    // The folders are part of the working copy; what was not picked was not fetched.
    EXPECT_FALSE(Exists(Path("deep/y.txt")));
    ASSERT_EQ(0, Cvs(workDir_, "-n update"));

    // Into a folder the IDE names that is no working folder: it becomes one of the file's repository
    // folder with the picked file only.
    ASSERT_EQ(SCC_I_SHARESUBPROJOK, SccSetOption(context_, SCC_OPT_SHARESUBPROJ, 0));
    const std::string shared = scratch_.Sub("shared/deep");
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    EXPECT_EQ(SCC_OK, AddFromScc(names, shared)) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ((std::vector<std::string>{"y.txt"}), names);
    EXPECT_EQ("y\n", ReadFile(shared + "/y.txt"));
    EXPECT_TRUE(IsReadOnly(shared + "/y.txt"));
    EXPECT_EQ("work/deep\n", ReadFile(shared + "/CVS/Repository"));
    EXPECT_NE(std::string::npos, ReadFile(shared + "/CVS/Entries").find("/y.txt/1.1/"));
    EXPECT_FALSE(Exists(shared + "/er"));

    // Another user's change reaches the fetched copies with an update in either place.
    WriteFile(other_ + "/deep/y.txt", "y\ntheirs\n");
    ASSERT_EQ(0, Cvs(other_, "commit -m theirs deep/y.txt"));
    ASSERT_EQ(0, Cvs(shared, "update"));
    EXPECT_EQ("y\ntheirs\n", ReadFile(shared + "/y.txt"));
}

TEST_F(AddFromSccLocalTest, TheUsersFilesAreNeverReplacedAndAFolderOfAnotherModuleIsRefused) {
    MakeRepository();
    // A controlled file with changes of the user's, and a file of the user's in the way of logo.bin.
    ASSERT_EQ(SCC_OK, Checkout({Path("a.txt")}));
    Edit("a.txt", "mine\n");
    WriteFile(Path("logo.bin"), "my own logo\n");
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"a.txt", "logo.bin", "sub dir", "c d.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    std::vector<std::string> names;
    EXPECT_EQ(SCC_E_FILEALREADYEXISTS, AddFromScc(names));
    EXPECT_EQ((std::vector<std::string>{"sub dir/c d.txt", "a.txt"}), names);
    EXPECT_EQ("mine\n", ReadFile(Path("a.txt")));
    EXPECT_EQ("my own logo\n", ReadFile(Path("logo.bin")));
    EXPECT_EQ("spaces\n", ReadFile(Path("sub dir/c d.txt")));
    EXPECT_TRUE(Said(SCC_MSG_INFO, "a.txt is already in the working copy with changes of yours"));
    EXPECT_TRUE(Said(SCC_MSG_ERROR, "logo.bin is in the way and not under source control"));

    // The IDE's folder is a working folder of another repository folder: it cannot hold deep/y.txt.
    ASSERT_EQ(SCC_I_SHARESUBPROJOK, SccSetOption(context_, SCC_OPT_SHARESUBPROJ, 0));
    textOut_.texts.clear();
    textOut_.types.clear();
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, AddFromScc(names, Path("sub dir")));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(Exists(Path("sub dir/y.txt")));
    EXPECT_TRUE(Said(SCC_MSG_ERROR, "can hold files of that folder only"))
        << ::testing::PrintToString(textOut_.texts);

    // The IDE's folder is the file's own place in the working copy: fetched there, name without folder.
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    EXPECT_EQ(SCC_OK, AddFromScc(names, Path("deep")));
    EXPECT_EQ((std::vector<std::string>{"y.txt"}), names);
    EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(Path("deep/y.txt")));
}

TEST_F(AddFromSccLocalTest, IntoANewSubFolderOfAnotherModulesWorkingCopy) {
    MakeRepository();
    // The IDE's folder is new, inside a working copy of another module: it becomes a working folder of
    // work/deep registered in that working copy, so that its updates reach the fetched file.
    const std::string source = scratch_.Sub("import-lib");
    WriteFile(source + "/l.c", "l\n");
    ASSERT_EQ(0, Shell("cd " + ShellQuote(source) + " && " + RealCvs() + " -Q -d " + ShellQuote(root_) +
                       " import -m lib lib vendor start"));
    const std::string lib = OtherCheckout("lib", "lib");
    ASSERT_EQ(SCC_I_SHARESUBPROJOK, SccSetOption(context_, SCC_OPT_SHARESUBPROJ, 0));
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
    });
    std::vector<std::string> names;
    EXPECT_EQ(SCC_OK, AddFromScc(names, lib + "/borrowed")) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ((std::vector<std::string>{"y.txt"}), names);
    EXPECT_EQ("y\n", ReadFile(lib + "/borrowed/y.txt"));
    EXPECT_EQ("l\n", ReadFile(lib + "/l.c"));
    WriteFile(other_ + "/deep/y.txt", "y\ntheirs\n");
    ASSERT_EQ(0, Cvs(other_, "commit -m theirs deep/y.txt"));
    std::string updated;
    ASSERT_EQ(0, Cvs(lib, "update", &updated));
    EXPECT_EQ("y\ntheirs\n", ReadFile(lib + "/borrowed/y.txt")) << updated;
}

TEST_F(AddFromSccLocalTest, AFetchTheIdeCancelsAnswersCancelledWithNoNames) {
    MakeRepository();
    ASSERT_EQ(SCC_OK, SccSetOption(context_, SCC_OPT_HASCANCELMODE, SCC_OPT_HCM_YES));
    Context().textOutCallback = &CancelArmedTextOut;
    cancelArmed = false;
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"logo.bin", "deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdOk));
        cancelArmed = true;
    });
    std::vector<std::string> names;
    const SCCRTN result = AddFromScc(names);
    cancelArmed = false;
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, result);
    EXPECT_TRUE(names.empty());
    // The first run, which adds the folder deep to the working copy, is the last: no file was fetched,
    // nothing of the user's changed, and the working copy is the client's own.
    EXPECT_FALSE(Exists(Path("logo.bin")));
    EXPECT_FALSE(Exists(Path("deep/y.txt")));
    EXPECT_EQ(ReadFile(workDir_ + "/a.txt"), "one\n");
    EXPECT_EQ(0, Cvs(workDir_, "-n update"));
    EXPECT_TRUE(Context().addedFromSccNames.empty());
}

TEST_F(AddFromSccLocalTest, CancelAndFailedListingsFetchNothing) {
    MakeRepository();
    const Snapshot before = UserFiles(TakeSnapshot(workDir_));
    std::vector<std::string> names;

    // Cancel after picking.
    OnWindow([&](CDlgAddFromScc& dialog) {
        Activate(dialog, {"logo.bin", "deep", "y.txt"});
        EXPECT_TRUE(dialog.Press(ui::kIdCancel));
    });
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, AddFromScc(names));
    EXPECT_TRUE(names.empty());

    // A window that cannot be shown (nothing answers it) is no cancel of the user's: an error line.
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, AddFromScc(names));
    EXPECT_TRUE(Said(SCC_MSG_ERROR, "window could not be shown; nothing was added"));

    // A folder whose listing fails when the user opens it: the user is told, the folder stays closed.
    OnWindow([&](CDlgAddFromScc& dialog) {
        ASSERT_EQ(0, Shell("rm -rf " + ShellQuote(repository_ + "/work/deep")));
        Activate(dialog, {"deep"});
        EXPECT_EQ("[+] deep", dialog.Get(IDC_ADDFROMSCC_LIST).rows[0][0]);
        EXPECT_TRUE(dialog.Press(ui::kIdCancel));
    });
    ui::Headless::Instance().PushAnswer(ui::kIdOk);
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, AddFromScc(names));
    const auto& shown = ui::Headless::Instance().History();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(ui::Request::Kind::MessageBox, shown.back().kind);
    EXPECT_NE(std::string::npos, shown.back().text.find("The folder work/deep could not be listed"))
        << shown.back().text;

    // The project's own folder cannot be listed: an error, no window.
    const std::size_t windows = ui::Headless::Instance().Count();
    ASSERT_EQ(0, Shell("mv " + ShellQuote(repository_ + "/work") + " " + ShellQuote(repository_ + "/gone")));
    EXPECT_NE(SCC_OK, AddFromScc(names));
    EXPECT_NE(SCC_I_OPERATIONCANCELED, AddFromScc(names));
    EXPECT_EQ(windows, ui::Headless::Instance().Count());
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(textOut_.texts.empty());
    EXPECT_EQ(before, UserFiles(TakeSnapshot(workDir_)));
}

INSTANTIATE_TEST_SUITE_P(Roots, AddFromSccTest, EveryRoot(), RootParamName);

// The window alone, on listings of a fake repository: each folder listed once, when it is first opened.
TEST(AddFromSccWindow, ListsLazilyPicksInSeveralFoldersAndRefusesAnEmptyPick) {
    std::map<std::string, std::vector<RepositoryItem>> tree = {
        {"", {{"src", true, ""}, {"readme.txt", false, ""}}},
        {"src", {{"lib", true, ""}, {"main.cpp", false, ""}}},
        {"src/lib", {{"l.h", false, ""}}},
    };
    std::vector<std::string> listed;
    CDlgAddFromScc dialog("app",
                          [&](const std::string& folder, std::vector<RepositoryItem>& items, std::string&) {
                              listed.push_back(folder);
                              items = tree[folder];
                              return true;
                          });
    ui::Headless::Instance().PushResponder([&](ui::Request& request) {
        auto* d = ui::DialogOf<CDlgAddFromScc>(request);
        EXPECT_EQ(&dialog, d);
        EXPECT_EQ((std::vector<std::string>{""}), listed);
        EXPECT_EQ("Open", d->Text(IDC_ADDFROMSCC_TOGGLE));
        // Nothing picked: OK is refused with a message and the window stays.
        ui::Headless::Instance().PushAnswer(ui::kIdOk);
        EXPECT_TRUE(d->Press(ui::kIdOk));
        EXPECT_TRUE(d->IsOpen());
        // Open src with the button, then lib; close src and open it again: no listing twice.
        EXPECT_TRUE(d->Press(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_EQ("Close", d->Text(IDC_ADDFROMSCC_TOGGLE));
        Activate(*d, {"lib", "l.h", "main.cpp"});
        EXPECT_TRUE(d->Select(IDC_ADDFROMSCC_LIST, 0));
        EXPECT_TRUE(d->Press(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_EQ((std::vector<std::string>{"[+] src", "     readme.txt"}), NameCells(*d));
        // What was picked in a closed folder stays picked; the button leaves a file out and picks it again.
        Activate(*d, {"src", "readme.txt"});
        EXPECT_EQ("Leave out", d->Text(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_TRUE(d->Select(IDC_ADDFROMSCC_LIST, RowOf(*d, "main.cpp")));
        EXPECT_EQ("Leave out", d->Text(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_TRUE(d->Press(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_EQ("Pick", d->Text(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_EQ("2 files picked.", d->Text(IDC_ADDFROMSCC_SUMMARY));
        EXPECT_TRUE(d->Press(IDC_ADDFROMSCC_TOGGLE));
        EXPECT_EQ("3 files picked.", d->Text(IDC_ADDFROMSCC_SUMMARY));
        EXPECT_TRUE(d->Press(ui::kIdOk));
        return 0;
    });
    EXPECT_EQ(ui::kIdOk, dialog.DoModal(nullptr));
    EXPECT_EQ((std::vector<std::string>{"", "src", "src/lib"}), listed);
    std::vector<std::string> picked;
    for (const PickedFile& file : dialog.Picked())
        picked.push_back(file.Path());
    EXPECT_EQ((std::vector<std::string>{"src/lib/l.h", "src/main.cpp", "readme.txt"}), picked);
    const auto& history = ui::Headless::Instance().History();
    bool refused = false;
    for (const ui::Request& r : history)
        refused = refused || r.text == "Please pick at least one file.";
    EXPECT_TRUE(refused);
}

TEST(AddFromSccWindow, FolderListingsKeepSafeNamesAndTheKeywordMode) {
    const std::string listing = "Modules in the repository:\r\n"
                                "/b.bin/1.2/Fri Dec 25 12:30:53 2026/-kb/\r\n"
                                "/a name.txt/1.1/Fri Dec 25 12:30:53 2026//\r\n"
                                "D/zeta////\r\n"
                                "D/Alpha////\r\n"
                                "cvs rls: a remark\r\n"
                                "D/CVS////\r\n"
                                "D/..////\r\n"
                                "/../1.1///\r\n"
                                "/a\\b/1.1///\r\n"
                                "//1.1///\r\n"
                                "/CVS/1.1///\n";
    const std::vector<RepositoryItem> items = FolderListingOf(listing, 1);
    std::vector<std::string> shown;
    for (const RepositoryItem& item : items)
        shown.push_back((item.folder ? "D " : "F ") + item.name +
                        (item.options.empty() ? "" : " " + item.options));
    EXPECT_EQ((std::vector<std::string>{"D Alpha", "D zeta", "F a name.txt", "F b.bin -kb", "F CVS"}), shown);
    // Without a header the first line counts.
    EXPECT_EQ(1u, FolderListingOf("D/x////\n", 0).size());
    EXPECT_TRUE(FolderListingOf("D/x////\n", 1).empty());
}

} // namespace
} // namespace corvanetest
