// Faults made to happen under the operations, end to end through the exports with the real client:
// the client killed in the middle of a Get and of a check-in, the disk full during a Get, a read-only
// working folder, a read-only repository and a repository that cannot be reached. After each one the
// export must answer with an error code, and the user's files must be all there: every local edit
// still on disk byte for byte (in the file, or in a copy kept beside it as .#name.revision where the
// user asked for the file to be replaced), no file half-written or missing. Where a fault cannot be
// made on this machine the test says why and skips.
#include "operations_fixture.h"

#include "filetypes/file_kind_dialogs.h"
#include "fixtures/fault_support.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

namespace fs = std::filesystem;

namespace corvanetest {
namespace {

namespace ui = platform::ui;

// A text of about `size` bytes, its lines marked with `tag`: big enough that the client writes it in
// many pieces, so that a part of it can be told from the whole.
std::string LongText(const std::string& tag, std::size_t size = 64 * 1024) {
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += tag + ", line " + std::to_string(line) + "\n";
    return text;
}

// Another user's revision of `name`.
std::string Theirs(const std::string& name, std::size_t size = 64 * 1024) {
    return LongText(name + ", their revision", size);
}

// What an export returned, printed beside the test's result so that the code can be seen in passing
// runs too.
void Report(const std::string& what, SCCRTN code) {
    std::cout << "      " << what << " returned " << code << std::endl;
}

class FaultTest : public OperationsTest {
  public:
    using OperationsTest::Checkin;
    using OperationsTest::Checkout;
    using OperationsTest::History;
    using OperationsTest::Path;
    using OperationsTest::Uncheckout;

    SCCRTN Get(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
        });
    }

    // SccAdd with the Specify file type dialog answered with OK, its kinds as they are.
    SCCRTN Add(const std::vector<std::string>& paths, LPCSTR comment) {
        ui::Headless::Instance().PushResponder([](ui::Request& request) {
            corvane::CSpecifyExt* dialog = ui::DialogOf<corvane::CSpecifyExt>(request);
            if (dialog == nullptr) return ui::kIdCancel;
            dialog->Press(ui::kIdOk);
            return 0;
        });
        std::vector<LPCSTR> names = Names(paths);
        std::vector<LONG> flags(names.size(), 0);
        return NoLeak([&] {
            return SccAdd(context_, Owner(), static_cast<LONG>(names.size()), names.data(), comment,
                          flags.data(), nullptr);
        });
    }

  protected:
    // The scenario of the operation tables: a.txt edited by the user (checked out, writable), b.txt as
    // checked out (read-only) and since changed in the repository by another user, new.txt not yet added.
    void MakeScenario() {
        MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}});
        Edit("a.txt", "a1\nmy edit\n");
        CommitAsOther("b.txt", "b1\ntheirs\n");
        WriteFile(Path("new.txt"), "not yet added\n");
    }

    // Another user changes the files (relative name -> text) and commits them in one go.
    void OthersCommit(const std::map<std::string, std::string>& files) {
        const std::string other = OtherCheckout(module_, "others");
        for (const auto& [name, text] : files)
            WriteFile(other + "/" + name, text);
        ASSERT_EQ(0, Cvs(other, "commit -m theirs"));
    }

    // The user's edit of `relative` is still on disk: the file holds it, or a copy kept beside it does.
    void ExpectEditKept(const std::string& relative, const std::string& edit) {
        const std::string path = Path(relative);
        if (Exists(path) && ReadFile(path) == edit) return;
        for (const auto& [name, bytes] : KeptCopies(path))
            if (bytes == edit) return;
        ADD_FAILURE() << "the edit of " << relative << " is lost: it is neither in the file nor in a .#"
                      << relative << ".* copy beside it\n"
                      << ListFolder(fs::path(path).parent_path().string());
    }

    // `relative` is there and whole: one of the complete texts it may have, never a part of one.
    void ExpectWhole(const std::string& relative, const std::vector<std::string>& texts) {
        const std::string path = Path(relative);
        ASSERT_TRUE(Exists(path)) << relative << " is missing\n" << ListFolder(workDir_);
        const std::string bytes = ReadFile(path);
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), bytes))
            << relative << " is half-written or changed: " << bytes.size() << " bytes, beginning \""
            << bytes.substr(0, 60) << "\"\n"
            << ListFolder(workDir_);
    }
};

// --- the client killed in the middle of a Get ---------------------------------------------------

// Where the client dies while it updates a.txt, b.txt and c.txt in that order.
struct KillPoint {
    const char* name;
    bool inRepository;  // the target is a file of the repository's module folder, else of the working folder
    const char* target; // relative to that folder
    const char* syscalls;
    int nth;
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << point.name;
}

class FaultKilledGet : public FaultTest, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(FaultKilledGet, LosesNoEditLeavesNoFileHalfWrittenAndTheNextGetWorks) {
    std::string why;
    if (!CanKillMidRun(&why)) GTEST_SKIP() << why;
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}, {"c.txt", "c1\n"}});
    // The user has edited a.txt and b.txt; c.txt is as it was checked out, read-only.
    const std::string editA = "a1\nmy edit of a\n", editB = "b1\nmy edit of b\n";
    Edit("a.txt", editA);
    Edit("b.txt", editB);
    OthersCommit({{"a.txt", Theirs("a.txt")}, {"b.txt", Theirs("b.txt")}, {"c.txt", Theirs("c.txt")}});

    const KillPoint& point = GetParam();
    const KillingClient killer(scratch_.Sub("killing-cvs"), Wrapper(),
                               (point.inRepository ? repository_ + "/" + module_ : workDir_) + "/" +
                                   point.target,
                               point.syscalls, point.nth);
    Context().cvsExecutable = killer.path();

    const SCCRTN killed = Get({Path("a.txt"), Path("b.txt"), Path("c.txt")});
    Report("SccGet with the client killed", killed);

    ASSERT_TRUE(killer.Killed()) << "the client was not killed, so the fault did not happen";
    EXPECT_NE(SCC_OK, killed) << "a Get whose client was killed reported success";
    ExpectEditKept("a.txt", editA);
    ExpectEditKept("b.txt", editB);
    ExpectWhole("a.txt", {editA, Theirs("a.txt")});
    ExpectWhole("b.txt", {editB, Theirs("b.txt")});
    ExpectWhole("c.txt", {"c1\n", Theirs("c.txt")});

    // The next Get with the client as it is brings every file, and still loses no edit.
    ClearStaleLocks(repository_);
    Context().cvsExecutable = Wrapper();
    const SCCRTN again = Get({Path("a.txt"), Path("b.txt"), Path("c.txt")});
    Report("the next SccGet", again);
    EXPECT_EQ(SCC_OK, again);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ExpectWhole(name, {Theirs(name)});
    ExpectEditKept("a.txt", editA);
    ExpectEditKept("b.txt", editB);
}

INSTANTIATE_TEST_SUITE_P(
    Points, FaultKilledGet,
    ::testing::Values(
        // a.txt is done; the client dies as it opens b.txt's revision file, before it touches b.txt.
        KillPoint{"BeforeTheSecondFile", true, "b.txt,v", "open,openat", 1},
        // a.txt is done; the client dies in the third write into b.txt: the file holds a part of the
        // new revision.
        KillPoint{"InTheMiddleOfTheSecondFile", false, "b.txt", "write", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the client killed in the middle of a check-in ----------------------------------------------

class FaultKilledCheckin : public FaultTest {};

TEST_F(FaultKilledCheckin, LosesNoEditAndTheNextCheckinWorks) {
    std::string why;
    if (!CanKillMidRun(&why)) GTEST_SKIP() << why;
    MakeProject({{"a.txt", "a1\n"}, {"b.txt", "b1\n"}, {"c.txt", "c1\n"}});
    const std::vector<std::string> files = {"a.txt", "b.txt", "c.txt"};
    std::vector<std::string> paths;
    for (const std::string& name : files)
        paths.push_back(Path(name));
    ASSERT_EQ(SCC_OK, Checkout(paths));
    std::map<std::string, std::string> edits;
    for (const std::string& name : files) {
        edits[name] = name + " before\n" + LongText("my edit of " + name, 16 * 1024);
        Edit(name, edits[name]);
    }

    // a.txt is committed; the client dies as it creates b.txt's new revision file in the repository.
    const KillingClient killer(scratch_.Sub("killing-cvs"), Wrapper(),
                               repository_ + "/" + module_ + "/,b.txt,", "open,openat", 1);
    Context().cvsExecutable = killer.path();
    // Should the provider offer an update after the failure, the user declines it.
    ui::Headless::Instance().PushAnswer(ui::kIdCancel);
    const SCCRTN killed = Checkin(paths, "mine");
    Report("SccCheckin with the client killed", killed);

    ASSERT_TRUE(killer.Killed()) << "the client was not killed, so the fault did not happen";
    EXPECT_NE(SCC_OK, killed) << "a check-in whose client was killed reported success";
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Exists(Path(name))) << ListFolder(workDir_);
        EXPECT_EQ(edits[name], ReadFile(Path(name))) << "the edit is not in the file byte for byte";
        // A file whose edit did not reach the repository is still checked out: writable.
        const std::string head = RepositoryText(name);
        if (head != edits[name])
            EXPECT_FALSE(IsReadOnly(Path(name))) << "not checked in, yet made read-only as if it were";
    }
    EXPECT_NE(edits["b.txt"], RepositoryText("b.txt")) << "the client was killed after b.txt was committed";

    // The next check-in with the client as it is commits what is left.
    ClearStaleLocks(repository_);
    Context().cvsExecutable = Wrapper();
    const SCCRTN again = Checkin(paths, "mine, again");
    Report("the next SccCheckin", again);
    EXPECT_EQ(SCC_OK, again);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(edits[name], RepositoryText(name));
        EXPECT_EQ(edits[name], ReadFile(Path(name)));
    }
}

// --- the disk full during a Get -----------------------------------------------------------------

class FaultDiskFull : public FaultTest {
  protected:
    void SetUp() override {
        FaultTest::SetUp();
        if (HasFatalFailure()) return;
        fs::create_directories(workDir_);
        disk_ = std::make_unique<Mount>(Mount::Tmpfs(workDir_, "1m"));
        if (!disk_->ok()) GTEST_SKIP() << "no small file system for the working folder: " << disk_->why();
    }
    void TearDown() override {
        FaultTest::TearDown();
        disk_.reset();
    }
    std::unique_ptr<Mount> disk_;
};

TEST_F(FaultDiskFull, GetOfAFileGrownLargeLeavesItWholeAndReportsTheFailure) {
    MakeProject({{"big.txt", "small for now\n"}, {"mine.txt", "m1\n"}});
    const std::string edit = "m1\nmy edit\n";
    Edit("mine.txt", edit);
    const std::string grown = Theirs("big.txt", 200 * 1024);
    CommitAsOther("big.txt", grown);
    // Almost full: 32 KiB left, far less than the new revision needs. (Room enough for the old and the
    // new revision together once the filler goes.)
    const unsigned long long free = FreeBytes(workDir_);
    ASSERT_GT(free, 64u * 1024) << "the checkout alone filled the small file system";
    const std::string filler(static_cast<std::size_t>(free - 32 * 1024), 'f');
    ASSERT_TRUE(WriteWholeFile(Path("filler.bin"), filler));
    ASSERT_LT(FreeBytes(workDir_), grown.size()) << "the fault would not happen: the new revision fits";

    const SCCRTN full = Get({Path("big.txt")});
    Report("SccGet on a full disk", full);

    EXPECT_NE(SCC_OK, full) << "a Get that could not write the file reported success";
    ExpectWhole("big.txt", {"small for now\n", grown});
    ExpectWhole("mine.txt", {edit});
    EXPECT_EQ(filler.size(), ReadFile(Path("filler.bin")).size());

    // With room again the next Get brings the whole file.
    fs::remove(Path("filler.bin"));
    const SCCRTN again = Get({Path("big.txt")});
    Report("the next SccGet", again);
    EXPECT_EQ(SCC_OK, again);
    ExpectWhole("big.txt", {grown});
    ExpectWhole("mine.txt", {edit});
}

// --- read-only folders and an unreachable repository: operations on one scenario ----------------

// An operation on the scenario of FaultTest::MakeScenario.
struct Operation {
    const char* name;
    SCCRTN (*run)(FaultTest& test);
};

void PrintTo(const Operation& operation, std::ostream* out) {
    *out << operation.name;
}

const Operation kGet{"Get", [](FaultTest& t) { return t.Get({t.Path("a.txt"), t.Path("b.txt")}); }};
const Operation kCheckout{"Checkout", [](FaultTest& t) { return t.Checkout({t.Path("b.txt")}); }};
const Operation kUncheckout{"Uncheckout", [](FaultTest& t) { return t.Uncheckout({t.Path("a.txt")}); }};
const Operation kCheckin{"Checkin", [](FaultTest& t) {
                             // Should the provider offer an update after the failure, the user declines it.
                             ui::Headless::Instance().PushAnswer(ui::kIdCancel);
                             return t.Checkin({t.Path("a.txt")}, "mine");
                         }};
const Operation kHistory{"History", [](FaultTest& t) { return t.History({t.Path("a.txt")}); }};
const Operation kAdd{"Add", [](FaultTest& t) { return t.Add({t.Path("new.txt")}, "a new file"); }};

class OperationFault : public FaultTest, public ::testing::WithParamInterface<Operation> {
  protected:
    SCCRTN Run() {
        const SCCRTN code = GetParam().run(*this);
        Report(std::string("Scc") + GetParam().name, code);
        return code;
    }
};

std::string OperationName(const ::testing::TestParamInfo<Operation>& info) {
    return info.param.name;
}

// The working folder mounted read-only: the mode bits alone would not stop root, a read-only mount
// does.
class FaultReadOnlyWorkingFolder : public OperationFault {};

TEST_P(FaultReadOnlyWorkingFolder, FailsAndChangesNoFile) {
    MakeScenario();
    const Snapshot before = TakeSnapshot(workDir_);
    Mount readOnly = Mount::ReadOnly(workDir_);
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    ASSERT_FALSE(CanCreateIn(workDir_)) << "the read-only mount does not stop this process";

    EXPECT_NE(SCC_OK, Run()) << "an operation that could not write the working folder reported success";

    readOnly.Unmount();
    EXPECT_EQ("", Differences(before, TakeSnapshot(workDir_)));
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultReadOnlyWorkingFolder,
                         ::testing::Values(kGet, kCheckout, kUncheckout), OperationName);

// The repository mounted read-only: no lock, no new revision can be written. SCC_E_ACCESSFAILURE (-8)
// is the published code that fits; any error code passes.
class FaultReadOnlyRepository : public OperationFault {};

TEST_P(FaultReadOnlyRepository, FailsAndLeavesTheUsersFilesAsTheyWere) {
    MakeScenario();
    const Snapshot before = UserFiles(TakeSnapshot(workDir_));
    Mount readOnly = Mount::ReadOnly(repository_);
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.why();
    ASSERT_FALSE(CanCreateIn(repository_ + "/" + module_))
        << "the read-only mount does not stop this process";

    EXPECT_NE(SCC_OK, Run()) << "an operation that could not write the repository reported success";

    // The edit is still in a.txt and a.txt still writable (a failed check-in does not look checked
    // in); new.txt is still there as it was.
    EXPECT_EQ("", Differences(before, UserFiles(TakeSnapshot(workDir_))));
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultReadOnlyRepository, ::testing::Values(kCheckin, kAdd),
                         OperationName);

// A root on 127.0.0.1 at a port where nothing listens. SCC_E_CONNECTIONFAILURE (-29) is the published
// code that fits; any error code passes.
struct Unreachable {
    const char* name;
    const char* method; // ":pserver:" or ":ext:"
};

void PrintTo(const Unreachable& root, std::ostream* out) {
    *out << root.name;
}

class FaultUnreachableRoot : public FaultTest,
                             public ::testing::WithParamInterface<std::tuple<Unreachable, Operation>> {};

TEST_P(FaultUnreachableRoot, FailsPromptlyAndChangesNoFile) {
    const Unreachable& root = std::get<0>(GetParam());
    const Operation& operation = std::get<1>(GetParam());
    if (std::string(root.method) == ":ext:" && Shell("command -v ssh") != 0)
        GTEST_SKIP() << "no ssh client (Debian package openssh-client) for the :ext: root";
    MakeScenario();

    const int port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    // Nothing of the user's account is read or written: no password file, no known hosts.
    fake_.Set("HOME", scratch_.Sub("home"));
    fs::create_directories(scratch_.Sub("home"));
    const std::string rsh = scratch_.Sub("unreachable-rsh");
    WriteFile(rsh, "#!/bin/sh\n"
                   "exec ssh -o BatchMode=yes -o ConnectTimeout=2 -o StrictHostKeyChecking=no "
                   "-o UserKnownHostsFile=/dev/null -p " +
                       std::to_string(port) + " \"$@\"\n");
    fs::permissions(rsh, fs::perms::owner_all);
    fake_.Set("CVS_RSH", rsh);
    const std::string method = root.method;
    Context().cvsRoot = method == ":ext:" ? method + "tester@127.0.0.1:" + repository_
                                          : method + "tester@127.0.0.1:" + std::to_string(port) + repository_;

    // The real client, asked directly, is refused: the fault is the one meant, not a root it cannot read.
    std::string refusal;
    EXPECT_NE(0, Shell("cd " + ShellQuote(scratch_.path()) + " && " + RealCvs() + " -d " +
                           ShellQuote(Context().cvsRoot) + " rls",
                       &refusal));
    ASSERT_NE(std::string::npos, refusal.find("Connection refused")) << refusal;

    const Snapshot before = UserFiles(TakeSnapshot(workDir_));
    const auto start = std::chrono::steady_clock::now();
    const SCCRTN code = operation.run(*this);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Report(std::string("Scc") + operation.name + " on " + Context().cvsRoot + " after " +
               std::to_string(seconds) + " s,",
           code);

    EXPECT_NE(SCC_OK, code) << "an operation that could not reach the repository reported success";
    // A refused connection is known at once; only a hang or a long wait could come near this.
    EXPECT_LT(seconds, 30.0);
    EXPECT_EQ("", Differences(before, UserFiles(TakeSnapshot(workDir_))));
}

INSTANTIATE_TEST_SUITE_P(Roots, FaultUnreachableRoot,
                         ::testing::Combine(::testing::Values(Unreachable{"Pserver", ":pserver:"},
                                                              Unreachable{"Ext", ":ext:"}),
                                            ::testing::Values(kGet, kCheckout, kCheckin, kHistory)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace corvanetest
