// The add-time flow on its own, with the fake client recording every add command: how files are
// sorted by kind and flags, what the Specify file type dialog shows, how a kind changed there (through
// the nested File type dialog) reaches the commands but not the extension table, and that a cancel or
// a path outside the working folder runs nothing.
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"

#include "context/file_type_table.h"
#include "filetypes/add_by_kind.h"
#include "filetypes/file_kind_dialogs.h"
#include "platform/dialogs.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ui = platform::ui;
using corvane::CDlgFileType;
using corvane::CopyFileTypes;
using corvane::CSpecifyExt;
using corvane::ReplaceFileTypes;

using Rows = std::vector<std::vector<std::string>>;
using Commands = std::vector<std::vector<std::string>>;

class AddByKindTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedTable_ = CopyFileTypes();
        ReplaceFileTypes(corvane::FileTypeMap());
        ui::Headless::Instance().Reset();
        context_ = std::make_unique<corvane::ProviderContext>(FakeCvsPath()); // seeds the default rules
        context_->workingDirectory = work_.path();
        fake_.Set("FAKE_CVS_RECORD", records_.Sub("runs"));
    }
    void TearDown() override {
        ui::Headless::Instance().Reset();
        ReplaceFileTypes(savedTable_);
    }

    // AddFilesByKind of files relative to the working folder, with the IDE's flags (none if empty).
    SCCRTN AddByKind(const std::vector<std::string>& relative, std::vector<LONG> flags = {},
                     const std::string& comment = "msg") {
        std::vector<std::string> full;
        for (const std::string& r : relative)
            full.push_back(work_.Sub(r));
        std::vector<LPCSTR> names;
        for (const std::string& f : full)
            names.push_back(f.c_str());
        if (!flags.empty()) flags.resize(names.size());
        return corvane::AddFilesByKind(*context_, Owner(), static_cast<LONG>(names.size()), names.data(),
                                       comment, flags.empty() ? nullptr : flags.data());
    }

    // Queues a responder for the Specify file type dialog; it records the rows it found, then runs
    // `act` (which should close the dialog).
    void OnSpecify(std::function<void(CSpecifyExt&)> act) {
        ui::Headless::Instance().PushResponder([this, act](ui::Request& request) {
            CSpecifyExt* dialog = ui::DialogOf<CSpecifyExt>(request);
            EXPECT_NE(dialog, nullptr) << "expected Specify file type, got " << request.templateId;
            if (dialog == nullptr) return ui::kIdCancel;
            shownRows_ = dialog->Get(IDC_SPECIFYEXT_LIST).rows;
            ++dialogs_;
            act(*dialog);
            return 0;
        });
    }
    // Queues a responder for the File type dialog that checks its preselection and chooses `choice`
    // (OK), or cancels when `choice` is negative.
    void OnFileType(int choice) {
        ui::Headless::Instance().PushResponder([choice](ui::Request& request) {
            CDlgFileType* dialog = ui::DialogOf<CDlgFileType>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            EXPECT_EQ(request.caption, "File type");
            EXPECT_EQ(dialog->Selection(IDC_FILETYPE_BINARY), CDlgFileType::kUnchanged)
                << "Unchanged preselected";
            if (choice < 0) return ui::kIdCancel;
            EXPECT_TRUE(dialog->Choose(IDC_FILETYPE_BINARY, choice));
            EXPECT_TRUE(dialog->Press(ui::kIdOk));
            return 0;
        });
    }

    // The recorded runs, each as the arguments after the global options.
    Commands Recorded() const {
        Commands commands;
        for (const RecordedRun& run : ReadRecordedRuns(records_.Sub("runs"))) {
            auto quiet = std::find(run.args.begin(), run.args.end(), "-q");
            EXPECT_NE(quiet, run.args.end());
            commands.emplace_back(quiet == run.args.end() ? run.args.begin() : quiet + 1, run.args.end());
            EXPECT_EQ(run.folder, work_.path());
        }
        return commands;
    }

    std::size_t DialogsShown() const {
        std::size_t count = 0;
        for (const ui::Request& r : ui::Headless::Instance().History())
            count += r.kind == ui::Request::Kind::Dialog ? 1 : 0;
        return count;
    }

    static HWND Owner() { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0xadd)); }

    corvane::FileTypeMap savedTable_;
    TempFolder work_;
    TempFolder records_;
    FakeCvsEnvironment fake_;
    std::unique_ptr<corvane::ProviderContext> context_;
    Rows shownRows_;
    int dialogs_ = 0;
};

struct SortCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<LONG> flags;
    Rows rows; // what the dialog lists; empty: no dialog
    Commands commands;
};

void PrintTo(const SortCase& c, std::ostream* out) {
    *out << c.name << " {";
    for (std::size_t i = 0; i < c.files.size(); ++i)
        *out << (i == 0 ? "" : ", ") << '"' << c.files[i] << '"';
    *out << "}";
}

class SortTest : public AddByKindTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, FilesAreSortedByKindAndAddedOncePerKind) {
    const SortCase& c = GetParam();
    if (!c.rows.empty()) OnSpecify([](CSpecifyExt& d) { d.Press(ui::kIdOk); });
    EXPECT_EQ(AddByKind(c.files, c.flags), SCC_OK);
    EXPECT_EQ(shownRows_, c.rows);
    EXPECT_EQ(DialogsShown(), c.rows.empty() ? 0u : 1u);
    EXPECT_EQ(Recorded(), c.commands);
}

const LONG kText = SCC_FILETYPE_TEXT;
const LONG kBinary = SCC_FILETYPE_BINARY;

INSTANTIATE_TEST_SUITE_P(
    Kinds, SortTest,
    ::testing::Values(SortCase{"TextAndBinary",
                               {"a.cpp", "b.bmp"},
                               {},
                               {{"a.cpp", "TEXT"}, {"b.bmp", "BINARY"}},
                               {{"add", "-m", "msg", "a.cpp"}, {"add", "-m", "msg", "-kB", "b.bmp"}}},
                      SortCase{"FoldersComeFirstOneLevelARunOuterBeforeInner",
                               {"src/util/x.h"},
                               {},
                               {{"src/util/x.h", "TEXT"}},
                               {{"add", "-m", "msg", "src"},
                                {"add", "-m", "msg", "src/util"},
                                {"add", "-m", "msg", "src/util/x.h"}}},
                      SortCase{"OnlyBinaryFiles",
                               {"b.bmp", "a.ico"},
                               {},
                               {{"a.ico", "BINARY"}, {"b.bmp", "BINARY"}},
                               {{"add", "-m", "msg", "-kB", "a.ico", "b.bmp"}}},
                      SortCase{"NoExtensionIsBinary",
                               {"README"},
                               {},
                               {{"README", "BINARY"}},
                               {{"add", "-m", "msg", "-kB", "README"}}},
                      SortCase{"UnknownExtensionIsBinary",
                               {"x.New"},
                               {},
                               {{"x.New", ""}},
                               {{"add", "-m", "msg", "-kB", "x.New"}}},
                      SortCase{"IgnoredIsBinary",
                               {"my.suo"},
                               {},
                               {{"my.suo", "IGNORE"}},
                               {{"add", "-m", "msg", "-kB", "my.suo"}}},
                      SortCase{"UnicodeGetsItsOwnCommand",
                               {"app.manifest", "a.c"},
                               {},
                               {{"a.c", "TEXT"}, {"app.manifest", "UNICODE"}},
                               {{"add", "-m", "msg", "a.c"}, {"add", "-m", "msg", "-ku", "app.manifest"}}},
                      SortCase{"FlaggedFilesSkipTheDialog",
                               {"t.bin", "b.cpp"},
                               {kText, kBinary},
                               {},
                               {{"add", "-m", "msg", "t.bin"}, {"add", "-m", "msg", "-kB", "b.cpp"}}},
                      SortCase{"FlagsFirstThenTheDialogsOrder",
                               {"z/b.cpp", "a.cpp", "y/x/c.bmp", "y/d.txt", "t.txt"},
                               {0, kBinary, 0, 0, kText | kBinary},
                               {{"y/d.txt", "TEXT"}, {"y/x/c.bmp", "BINARY"}, {"z/b.cpp", "TEXT"}},
                               {{"add", "-m", "msg", "y", "z"},
                                {"add", "-m", "msg", "y/x"},
                                {"add", "-m", "msg", "t.txt", "y/d.txt", "z/b.cpp"},
                                {"add", "-m", "msg", "-kB", "a.cpp", "y/x/c.bmp"}}},
                      SortCase{
                          "NamesWithBlanksStayWhole",
                          {"my docs/read me.txt"},
                          {},
                          {{"my docs/read me.txt", "TEXT"}},
                          {{"add", "-m", "msg", "my docs"}, {"add", "-m", "msg", "my docs/read me.txt"}}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST_F(AddByKindTest, TheDialogShowsThePromptColumnsAndRows) {
    ui::Request request;
    ui::Headless::Instance().PushResponder([&](ui::Request& r) -> int {
        request = r;
        CSpecifyExt* d = ui::DialogOf<CSpecifyExt>(r);
        const ui::Control& list = d->Get(IDC_SPECIFYEXT_LIST);
        EXPECT_EQ(
            d->Text(IDC_SPECIFYEXT_PROMPT),
            "Double click an item to change it.You couldn't choose the \"Igore\".\n Files which is \"Igore\" "
            "will treat as binary");
        EXPECT_EQ(list.listViewStyle, ui::kLvGridLines | ui::kLvFullRowSelect | ui::kLvTrackSelect);
        EXPECT_EQ(list.columns.size(), 2u);
        if (list.columns.size() != 2) return ui::kIdOk;
        EXPECT_EQ(list.columns[0].title, "File extensive");
        EXPECT_EQ(list.columns[1].title, "File type");
        EXPECT_GT(list.clientWidth, 0);
        EXPECT_EQ(list.columns[0].width, list.clientWidth / 2);
        EXPECT_EQ(list.columns[1].width, list.clientWidth / 2);
        EXPECT_EQ(list.selection, -1);
        EXPECT_EQ(d->Text(IDC_SPECIFYEXT_CHANGE), "Change type");
        return ui::kIdOk;
    });
    EXPECT_EQ(AddByKind({"b.New", "a.cpp"}), SCC_OK);
    EXPECT_EQ(request.templateId, IDD_SPECIFYEXT);
    EXPECT_EQ(request.caption, "Specify file type");
    EXPECT_EQ(request.owner, Owner());
    // What a host reads back of the dialog.
    EXPECT_NE(request.text.find("    row 0: \"a.cpp\" | \"TEXT\"\n    row 1: \"b.New\" | \"\"\n"),
              std::string::npos)
        << request.text;
}

TEST_F(AddByKindTest, AKindChangedInTheDialogAppliesToThisAddOnly) {
    OnSpecify([](CSpecifyExt& d) {
        EXPECT_TRUE(d.DoubleClick(IDC_SPECIFYEXT_LIST, 1)); // b.bmp, answered by the next responder
        EXPECT_EQ(d.Get(IDC_SPECIFYEXT_LIST).rows[1], (std::vector<std::string>{"b.bmp", "TEXT"}));
        EXPECT_TRUE(d.Select(IDC_SPECIFYEXT_LIST, 0)); // a.cpp, through the button
        EXPECT_TRUE(d.Press(IDC_SPECIFYEXT_CHANGE));
        EXPECT_EQ(d.Get(IDC_SPECIFYEXT_LIST).rows[0], (std::vector<std::string>{"a.cpp", "IGNORE"}));
        EXPECT_TRUE(d.Press(ui::kIdOk));
    });
    OnFileType(CDlgFileType::kText);
    OnFileType(CDlgFileType::kIgnore);
    EXPECT_EQ(AddByKind({"a.cpp", "b.bmp"}), SCC_OK);
    EXPECT_EQ(ui::Headless::Instance().Pending(), 0u);
    EXPECT_EQ(Recorded(), (Commands{{"add", "-m", "msg", "b.bmp"}, {"add", "-m", "msg", "-kB", "a.cpp"}}));
    EXPECT_EQ(CopyFileTypes()["bmp"], "BINARY");
    EXPECT_EQ(CopyFileTypes()["cpp"], "TEXT");

    // The next add of the same extension shows the table's kind again.
    OnSpecify([](CSpecifyExt& d) { d.Press(ui::kIdOk); });
    EXPECT_EQ(AddByKind({"c.bmp"}), SCC_OK);
    EXPECT_EQ(shownRows_, (Rows{{"c.bmp", "BINARY"}}));
}

TEST_F(AddByKindTest, RowsStayWhenNothingIsChosen) {
    OnSpecify([](CSpecifyExt& d) {
        EXPECT_TRUE(d.DoubleClick(IDC_SPECIFYEXT_LIST, 0)); // Unchanged, OK
        EXPECT_TRUE(d.Press(IDC_SPECIFYEXT_CHANGE));        // File type cancelled
        EXPECT_TRUE(d.Select(IDC_SPECIFYEXT_LIST, -1));
        EXPECT_TRUE(d.Press(IDC_SPECIFYEXT_CHANGE)); // no row selected: no dialog
        EXPECT_TRUE(d.DoubleClick(IDC_SPECIFYEXT_LIST));
        EXPECT_EQ(d.Get(IDC_SPECIFYEXT_LIST).rows, (Rows{{"a.cpp", "TEXT"}, {"b.bmp", "BINARY"}}));
        EXPECT_TRUE(d.Press(ui::kIdOk));
    });
    OnFileType(CDlgFileType::kUnchanged);
    OnFileType(-1);
    EXPECT_EQ(AddByKind({"a.cpp", "b.bmp"}), SCC_OK);
    EXPECT_EQ(DialogsShown(), 3u) << "Specify file type and two File type dialogs";
    EXPECT_EQ(Recorded(), (Commands{{"add", "-m", "msg", "a.cpp"}, {"add", "-m", "msg", "-kB", "b.bmp"}}));
}

TEST_F(AddByKindTest, CancelRunsNothing) {
    const std::vector<std::function<void()>> cancels = {
        [this] { OnSpecify([](CSpecifyExt& d) { d.Press(ui::kIdCancel); }); },
        [this] { OnSpecify([](CSpecifyExt& d) { d.Close(); }); },
        [] { ui::Headless::Instance().PushAnswer(ui::kIdCancel); },
        [] {}, // nobody answers: the dialog cannot be shown
    };
    for (std::size_t i = 0; i < cancels.size(); ++i) {
        SCOPED_TRACE(i);
        ui::Headless::Instance().Reset();
        cancels[i]();
        EXPECT_EQ(AddByKind({"sub/a.cpp", "x.Fresh"}), SCC_I_OPERATIONCANCELED);
        EXPECT_TRUE(Recorded().empty());
        EXPECT_EQ(CopyFileTypes().count("Fresh"), 1u) << "an extension met stays in the table";
    }
}

TEST_F(AddByKindTest, APathOutsideTheWorkingFolderRunsNothing) {
    const std::string inside = work_.Sub("a.cpp");
    for (const std::string outside :
         {records_.Sub("b.cpp"), work_.path() + "x/b.cpp", work_.Sub("../b.cpp"), std::string("rel.cpp")}) {
        SCOPED_TRACE(outside);
        ui::Headless::Instance().Reset();
        const LPCSTR names[] = {inside.c_str(), outside.c_str()};
        EXPECT_EQ(corvane::AddFilesByKind(*context_, Owner(), 2, names, "msg", nullptr),
                  SCC_E_NONSPECIFICERROR);
        EXPECT_TRUE(ui::Headless::Instance().History().empty()) << "no dialog";
        EXPECT_TRUE(Recorded().empty());
    }
    const LPCSTR withNull[] = {inside.c_str(), nullptr};
    EXPECT_EQ(corvane::AddFilesByKind(*context_, Owner(), 2, withNull, "msg", nullptr),
              SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(corvane::AddFilesByKind(*context_, Owner(), 1, nullptr, "msg", nullptr),
              SCC_E_NONSPECIFICERROR);
    EXPECT_EQ(corvane::AddFilesByKind(*context_, Owner(), 0, nullptr, "msg", nullptr), SCC_OK);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(AddByKindTest, AnEmptyCommentAddsWithoutAMessage) {
    EXPECT_EQ(AddByKind({"d/a.cpp", "b.bmp"}, {kText, kBinary}, ""), SCC_OK);
    EXPECT_EQ(Recorded(), (Commands{{"add", "d"}, {"add", "d/a.cpp"}, {"add", "-kB", "b.bmp"}}));
}

TEST_F(AddByKindTest, AFolderAlreadyUnderControlIsNotAddedAgain) {
    // The client refuses a whole add over a client/server root when one folder of it is controlled.
    std::filesystem::create_directories(work_.Sub("src/CVS"));
    EXPECT_EQ(AddByKind({"src/a.cpp", "src/new/b.cpp"}, {kText, kText}), SCC_OK);
    EXPECT_EQ(Recorded(), (Commands{{"add", "-m", "msg", "src/new"},
                                    {"add", "-m", "msg", "src/a.cpp", "src/new/b.cpp"}}));
}

TEST_F(AddByKindTest, AFailingAddDoesNotStopTheNextButFailsTheCall) {
    fake_.Set("FAKE_CVS_EXIT", "1");
    ui::Headless::Instance().PushAnswer(ui::kIdOk);
    EXPECT_EQ(AddByKind({"a.cpp", "b.bmp", "c.manifest"}, {kText, kBinary, 0}), SCC_E_NONSPECIFICERROR)
        << "c.manifest shows the dialog, answered OK";
    EXPECT_EQ(Recorded().size(), 3u);
}

} // namespace
