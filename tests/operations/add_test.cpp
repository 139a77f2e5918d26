// SccAdd against a real repository: files of each kind in nested folders are added with their folders
// and committed, binary ones kept as binary by the repository, the kinds shown in the Specify file
// type dialog and changed there; a cancel leaves everything as it was. The fake client shows the
// exact command lines.
#include "context/file_type_table.h"
#include "filetypes/file_kind_dialogs.h"
#include "operations_fixture.h"
#include "resources/resource.h"

#include <functional>

namespace corvanetest {
namespace {

namespace ui = platform::ui;
using corvane::CDlgFileType;
using corvane::CSpecifyExt;

using Rows = std::vector<std::vector<std::string>>;

class AddFixture : public OperationsTest {
  protected:
    SCCRTN Add(const std::vector<std::string>& relative, LPCSTR comment, std::vector<LONG> flags = {}) {
        std::vector<std::string> paths;
        for (const std::string& r : relative)
            paths.push_back(Path(r));
        std::vector<LPCSTR> names = Names(paths);
        flags.resize(names.size());
        return NoLeak([&] {
            return SccAdd(context_, Owner(), static_cast<LONG>(names.size()), names.data(), comment,
                          flags.data(), nullptr);
        });
    }

    // Answers the Specify file type dialog: records its rows, runs `act`, then presses OK.
    void OnSpecify(std::function<void(CSpecifyExt&)> act = nullptr) {
        ui::Headless::Instance().PushResponder([this, act](ui::Request& request) {
            CSpecifyExt* dialog = ui::DialogOf<CSpecifyExt>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            rows_ = dialog->Get(IDC_SPECIFYEXT_LIST).rows;
            if (act) act(*dialog);
            dialog->Press(ui::kIdOk);
            return 0;
        });
    }
    void OnFileType(int choice) {
        ui::Headless::Instance().PushResponder([choice](ui::Request& request) {
            CDlgFileType* dialog = ui::DialogOf<CDlgFileType>(request);
            EXPECT_NE(dialog, nullptr);
            if (dialog == nullptr) return ui::kIdCancel;
            dialog->Choose(IDC_FILETYPE_BINARY, choice);
            dialog->Press(ui::kIdOk);
            return 0;
        });
    }

    // The repository's file of a relative path, or empty text when there is none.
    std::string RcsFile(const std::string& relative) {
        const std::string path = repository_ + "/" + module_ + "/" + relative + ",v";
        return Exists(path) ? ReadFile(path) : std::string();
    }
    static bool KeptAsBinary(const std::string& rcs) {
        return rcs.find("\nexpand\t@b@;\n") != std::string::npos;
    }
    static bool Logged(const std::string& rcs, const std::string& message) {
        return rcs.find("\nlog\n@" + message + "\n@\n") != std::string::npos;
    }

    Rows rows_;
};

// File contents with zero bytes, CR LF and a DOS end-of-file mark: what a text mode would spoil.
// The end-to-end cases run on every root kind; the command lines and the runs that must not happen are
// the fake client's, on the local root.
class AddTest : public OnEveryRoot<AddFixture> {};
class AddCommandLineTest : public AddFixture {};

const char kBinaryLiteral[] = "GIF89a\0\x01\x02\xff\xfe\r\n\x1a";
const char kUtf16Literal[] = "\xff\xfe<\0?\0x\0m\0l\0\r\0\n\0";
const std::string kBinaryBytes(kBinaryLiteral, sizeof kBinaryLiteral - 1);
const std::string kUtf16Bytes(kUtf16Literal, sizeof kUtf16Literal - 1);

TEST_P(AddTest, AddsEveryKindWithItsFoldersAndCommitsIt) {
    MakeProject({{"keep.txt", "kept\n"}});
    WriteFile(Path("src/app.cpp"), "int main() { return 0; }\n");
    WriteFile(Path("res/img/logo.bmp"), kBinaryBytes);
    WriteFile(Path("res/app.manifest"), kUtf16Bytes);
    WriteFile(Path("docs/notes.Zzz"), "unknown kind\n");
    WriteFile(Path("LICENSE"), "no extension\n");
    OnSpecify();
    const std::vector<std::string> files = {"src/app.cpp", "res/img/logo.bmp", "res/app.manifest",
                                            "docs/notes.Zzz", "LICENSE"};
    EXPECT_EQ(SCC_OK, Add(files, "first add"));
    // GNU CVS has no UTF-16 mode: the dialog says that such a file is stored as binary.
    const std::string unicode = Client() == TestClient::Gnu ? "UNICODE (stored as binary)" : "UNICODE";
    EXPECT_EQ(rows_, (Rows{{"LICENSE", "BINARY"},
                           {"docs/notes.Zzz", ""},
                           {"res/app.manifest", unicode},
                           {"res/img/logo.bmp", "BINARY"},
                           {"src/app.cpp", "TEXT"}}));

    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(IsReadOnly(Path(f))) << "checked in";
        EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(Path(f)));
        const std::string rcs = RcsFile(f);
        ASSERT_FALSE(rcs.empty()) << "committed";
        EXPECT_TRUE(Logged(rcs, "first add"));
        EXPECT_EQ(KeptAsBinary(rcs), f != "src/app.cpp");
    }
    // Another user gets the very bytes back.
    const std::string other = OtherCheckout(module_);
    EXPECT_EQ(ReadFile(other + "/res/img/logo.bmp"), kBinaryBytes);
    EXPECT_EQ(ReadFile(other + "/res/app.manifest"), kUtf16Bytes);
    EXPECT_EQ(ReadFile(other + "/src/app.cpp"), "int main() { return 0; }\n");
    EXPECT_EQ(corvane::CopyFileTypes().count("Zzz"), 1u);
}

TEST_P(AddTest, AFileThreeFoldersDeepInNewFoldersReachesTheRepositoryWithOneAdd) {
    MakeProject({{"old/kept.cpp", "kept\n"}});
    WriteFile(Path("util/x/y/deep.h"), "deep\n");
    WriteFile(Path("old/new/inner.cpp"), "inner\n");
    WriteFile(Path("old/beside.cpp"), "beside\n");
    OnSpecify();
    const std::vector<std::string> files = {"util/x/y/deep.h", "old/new/inner.cpp", "old/beside.cpp"};
    EXPECT_EQ(SCC_OK, Add(files, "deep add")) << ::testing::PrintToString(textOut_.texts);
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(Logged(RcsFile(f), "deep add"));
        EXPECT_EQ(SCC_STATUS_CONTROLLED, Status(Path(f)));
    }
    EXPECT_EQ(ReadFile(OtherCheckout(module_) + "/util/x/y/deep.h"), "deep\n");
}

TEST_P(AddTest, AKindChangedInTheDialogDecidesHowTheRepositoryKeepsTheFile) {
    MakeProject({});
    WriteFile(Path("a.txt"), "really binary\n");
    WriteFile(Path("b.bmp"), "really text\n");
    OnSpecify([](CSpecifyExt& d) {
        d.DoubleClick(IDC_SPECIFYEXT_LIST, 0);
        d.DoubleClick(IDC_SPECIFYEXT_LIST, 1);
    });
    OnFileType(CDlgFileType::kBinary);
    OnFileType(CDlgFileType::kText);
    EXPECT_EQ(SCC_OK, Add({"a.txt", "b.bmp"}, "changed kinds"));
    EXPECT_EQ(ui::Headless::Instance().Pending(), 0u);
    EXPECT_TRUE(KeptAsBinary(RcsFile("a.txt")));
    EXPECT_FALSE(KeptAsBinary(RcsFile("b.bmp")));
    EXPECT_FALSE(RcsFile("b.bmp").empty());
}

TEST_P(AddTest, CancelLeavesEverythingAsItWas) {
    MakeProject({});
    WriteFile(Path("sub/a.cpp"), "a\n");
    WriteFile(Path("b.bmp"), kBinaryBytes);
    const std::string diffCopy = Path("CVS/corvane.tmp/work/x");
    WriteFile(diffCopy, "cached\n");
    ui::Headless::Instance().PushResponder([](ui::Request& request) {
        ui::DialogOf<CSpecifyExt>(request)->Press(ui::kIdCancel);
        return 0;
    });
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, Add({"sub/a.cpp", "b.bmp"}, "never"));
    for (const std::string f : {"sub/a.cpp", "b.bmp"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(IsReadOnly(Path(f))) << "nothing is marked";
        EXPECT_EQ(RcsFile(f), "") << "nothing is committed";
        EXPECT_EQ(0, Status(Path(f)) & SCC_STATUS_CONTROLLED);
    }
    EXPECT_FALSE(Exists(Path("sub/CVS"))) << "not even the folder was added";
    EXPECT_FALSE(Exists(repository_ + "/work/sub"));
    EXPECT_TRUE(Exists(diffCopy)) << "the add stopped before its clean-up too";
}

TEST_P(AddTest, KeepCheckedOutLeavesThatFileWritable) {
    MakeProject({});
    WriteFile(Path("a.cpp"), "a\n");
    WriteFile(Path("b.cpp"), "b\n");
    OnSpecify();
    EXPECT_EQ(SCC_OK, Add({"a.cpp", "b.cpp"}, "one kept", {SCC_KEEP_CHECKEDOUT, 0}));
    EXPECT_FALSE(IsReadOnly(Path("a.cpp")));
    EXPECT_TRUE(IsReadOnly(Path("b.cpp")));
    EXPECT_TRUE(Logged(RcsFile("a.cpp"), "one kept"));
    EXPECT_TRUE(Logged(RcsFile("b.cpp"), "one kept"));
}

TEST_P(AddTest, ANullOrEmptyCommentGetsTheDefaultMessage) {
    MakeProject({});
    WriteFile(Path("null.cpp"), "n\n");
    WriteFile(Path("empty.cpp"), "e\n");
    OnSpecify();
    EXPECT_EQ(SCC_OK, Add({"null.cpp"}, nullptr));
    EXPECT_TRUE(Logged(RcsFile("null.cpp"), "The file is added.")) << RcsFile("null.cpp");
    OnSpecify();
    EXPECT_EQ(SCC_OK, Add({"empty.cpp"}, ""));
    EXPECT_TRUE(Logged(RcsFile("empty.cpp"), "No Message")) << RcsFile("empty.cpp");
}

TEST_P(AddTest, TheProjectsTemporaryFoldersAreRemoved) {
    MakeProject({{"old.txt", "old\n"}});
    WriteFile(Path("corvane.tmp/work/old.txt"), "fetched\n");
    WriteFile(Path("CVS/corvane.tmp/work/old.txt"), "cached\n");
    Context().localProjectPath = workDir_; // without its separator
    WriteFile(Path("new.txt"), "new\n");
    OnSpecify();
    EXPECT_EQ(SCC_OK, Add({"new.txt"}, "with cleanup"));
    EXPECT_FALSE(Exists(Path("corvane.tmp")));
    EXPECT_FALSE(Exists(Path("CVS/corvane.tmp")));
    EXPECT_TRUE(Exists(Path("CVS/Entries")));
    EXPECT_EQ(Context().localProjectPath, workDir_ + "/");
}

// The exact command lines, through the fake client.
TEST_F(AddCommandLineTest, CommandLines) {
    MakeProject({});
    UseFakeClient();
    const std::vector<LONG> flags = {SCC_FILETYPE_BINARY, SCC_FILETYPE_TEXT, 0};
    for (const char* name : {"res/app.ico", "a b.cpp", "m.manifest"})
        WriteFile(Path(name), "x\n");
    OnSpecify();
    EXPECT_EQ(SCC_OK, Add({"res/app.ico", "a b.cpp", "m.manifest"}, nullptr, flags));
    std::vector<std::vector<std::string>> commands;
    for (const RecordedRun& run : Runs())
        commands.push_back(CommandOf(run));
    const std::string m = "The file is added.";
    EXPECT_EQ(commands, (std::vector<std::vector<std::string>>{
                            {"add", "-m", m, "res"},
                            {"add", "-m", m, "a b.cpp"},
                            {"add", "-m", m, "-ku", "m.manifest"},
                            {"add", "-m", m, "-kB", "res/app.ico"},
                            {"commit", "-R", "-m", m, "res/app.ico", "a b.cpp", "m.manifest"},
                        }));
    EXPECT_EQ(rows_, (Rows{{"m.manifest", "UNICODE"}}));
}

TEST_F(AddCommandLineTest, NothingRunsWhenTheCallIsCancelledRefusedOrEmpty) {
    MakeProject({{"a.cpp", "a\n"}});
    UseFakeClient();
    WriteFile(Path("b.cpp"), "b\n");
    // Cancelled in the dialog.
    ui::Headless::Instance().PushAnswer(ui::kIdCancel);
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, Add({"b.cpp"}, "c"));
    // A path outside the project: refused before any dialog.
    const std::string outside = scratch_.Sub("elsewhere.cpp");
    WriteFile(outside, "x\n");
    const std::string inside = Path("b.cpp");
    LPCSTR names[] = {inside.c_str(), outside.c_str()};
    LONG options[] = {0, 0};
    const std::size_t asked = ui::Headless::Instance().History().size();
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccAdd(context_, Owner(), 2, names, "c", options, nullptr));
    EXPECT_EQ(ui::Headless::Instance().History().size(), asked);
    EXPECT_FALSE(IsReadOnly(inside));
    EXPECT_FALSE(IsReadOnly(outside));
    // No files: nothing to commit, and no commit of the whole folder.
    EXPECT_EQ(SCC_OK, SccAdd(context_, Owner(), 0, nullptr, "c", nullptr, nullptr));
    // A null option array is read as no flags.
    ui::Headless::Instance().PushAnswer(ui::kIdCancel);
    EXPECT_EQ(SCC_I_OPERATIONCANCELED, SccAdd(context_, Owner(), 1, names, "c", nullptr, nullptr));
    EXPECT_TRUE(Runs().empty());
}

INSTANTIATE_TEST_SUITE_P(Roots, AddTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
