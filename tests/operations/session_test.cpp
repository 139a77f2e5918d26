// The captured output over a session: each export that may run the client starts it empty, every run of
// that one call adds to it, and it stays readable after the call until the next such export. An IDE
// keeps one context for a whole working day, so the output must not grow with the number of calls.
#include "operations_fixture.h"
#include "resources/resource.h"

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace corvanetest {
namespace {

class SessionTest : public OperationsTest {
  public:
    // What the cases of the export table call.
    using IdeTest::Close;
    using OperationsTest::Checkout;
    using OperationsTest::Diff;
    using OperationsTest::History;
    using OperationsTest::Path;
    using OperationsTest::Remove;

    SCCRTN Get(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
    }
    SCCRTN Add(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        std::vector<LONG> options(paths.size(), SCC_FILETYPE_TEXT); // no Specify file type dialog
        return SccAdd(context_, Owner(), static_cast<LONG>(names.size()), names.data(), "added",
                      options.data(), nullptr);
    }
    std::vector<LONG> Query(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        std::vector<LONG> status(paths.size(), -1);
        SccQueryInfo(context_, static_cast<LONG>(names.size()), names.data(), status.data());
        return status;
    }

  protected:
    static std::string Repeated(const std::string& text, std::size_t times) {
        std::string all;
        for (std::size_t i = 0; i < times; ++i)
            all += text;
        return all;
    }
};

// One export with what it is called on: a project of a.txt (checked in) and new.cpp (not yet added).
struct ExportCase {
    const char* name;
    bool runsTheClient; // an export that may run the client, and does here
    std::function<void(SessionTest&)> call;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionExports : public SessionTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(SessionExports, TheOutputHoldsTheRunsOfThisCallOnly) {
    MakeProject({{"a.txt", "one\n"}});
    WriteFile(Path("new.cpp"), "int x;\n");
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "now\n");
    Context().output.Append("earlier\n");
    const std::size_t runsBefore = Runs().size();

    GetParam().call(*this);

    const std::size_t runs = Runs().size() - runsBefore;
    if (GetParam().runsTheClient) {
        EXPECT_GT(runs, 0u);
        EXPECT_EQ(Repeated("now\n", runs), Context().output.Text())
            << "emptied as the call began; every run of the call added";
    } else {
        EXPECT_EQ(0u, runs);
        EXPECT_EQ("earlier\n", Context().output.Text()) << "the last operation's output is still readable";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exports, SessionExports,
    ::testing::Values(ExportCase{"History", true, [](SessionTest& t) { t.History({t.Path("a.txt")}); }},
                      ExportCase{"Get", true, [](SessionTest& t) { t.Get({t.Path("a.txt")}); }},
                      ExportCase{"Checkout", true, [](SessionTest& t) { t.Checkout({t.Path("a.txt")}); }},
                      ExportCase{"Remove", true, [](SessionTest& t) { t.Remove({t.Path("a.txt")}); }},
                      ExportCase{"AddRunsAddAndCommit", true,
                                 [](SessionTest& t) { t.Add({t.Path("new.cpp")}); }},
                      ExportCase{"DiffFetchesItsCopy", true,
                                 [](SessionTest& t) { t.Diff(t.Path("a.txt"), SCC_DIFF_QD_CONTENTS); }},
                      ExportCase{"QueryInfo", false, [](SessionTest& t) { t.Query({t.Path("a.txt")}); }},
                      ExportCase{"CloseProject", false, [](SessionTest& t) { t.Close(); }}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

// Resident memory of this process, in bytes.
std::size_t ResidentBytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (file == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const int got = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    return got == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// A working day in one context: 10,000 operations. A tenth of them run the fake client, which prints
// 16 KB a run, and a few run the real one; the rest are diffs against the copies fetched once and check-outs
// of a file already checked out, which run nothing. The output never holds more than one call's, and
// memory does not grow with the number of calls (the old growth would be 16 MB).
TEST_F(SessionTest, TenThousandOperationsInOneContextStayBounded) {
    constexpr std::size_t kOperations = 10000;
    constexpr std::size_t kPrinted = 16384;
    MakeProject({{"a.txt", "one\n"}, {"sub/b.txt", "two\n"}});
    const std::vector<std::string> files = {Path("a.txt"), Path("sub/b.txt")};
    // Fetch the copies the diffs compare with.
    ASSERT_EQ(SCC_OK, Diff(files[0], SCC_DIFF_QD_CONTENTS));
    ASSERT_EQ(SCC_OK, Diff(files[1], SCC_DIFF_QD_CHECKSUM));
    ASSERT_EQ(SCC_OK, Checkout({files[1]}));
    const std::string real = Context().cvsExecutable;
    UseFakeClient();
    fake_.Unset("FAKE_CVS_RECORD"); // a record of every run would only slow the loop
    fake_.Set("FAKE_CVS_PRINT_BYTES", std::to_string(kPrinted));

    std::size_t residentAfter100 = 0;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < kOperations; ++i) {
        const bool useReal = i % 500 == 250;
        if (useReal) Context().cvsExecutable = real;
        SCCRTN result = SCC_OK;
        std::size_t printed = 0; // what this call's runs print
        if (i % 10 == 0) {
            result = History(files);
            printed = kPrinted;
            // History asks for its window (nobody answers it here) and for nothing else. The headless
            // backend's record of it is the test's, not the provider's: it is emptied so that it does
            // not count as the provider's memory.
            for (const platform::ui::Request& request : Boxes())
                EXPECT_EQ(IDD_HISTORY, request.templateId) << "operation " << i;
            platform::ui::Headless::Instance().Reset();
        } else if (i % 2 == 1) {
            const bool contents = i % 4 == 1;
            result = Diff(files[contents ? 0 : 1], contents ? SCC_DIFF_QD_CONTENTS : SCC_DIFF_QD_CHECKSUM);
        } else {
            result = Checkout({files[1]});
        }
        ASSERT_EQ(SCC_OK, result) << "operation " << i;
        const std::string& output = Context().output.Text();
        if (useReal) {
            EXPECT_NE(std::string::npos, output.find("Working file: sub/b.txt")) << "operation " << i;
            Context().cvsExecutable = FakeCvs();
        } else {
            ASSERT_EQ(printed, output.size()) << "operation " << i;
        }
        largest = std::max(largest, output.size());
        if (i + 1 == 100) residentAfter100 = ResidentBytes();
    }
    const std::size_t residentAfterAll = ResidentBytes();

    EXPECT_LT(largest, 2 * kPrinted) << "never more than one operation's output";
    ASSERT_NE(0u, residentAfter100);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in its quarantine on purpose; here only the output's bound
    // counts.
    std::printf("resident after 100: %zu, after %zu: %zu\n", residentAfter100, kOperations, residentAfterAll);
#else
    EXPECT_LT(residentAfterAll, residentAfter100 + 8u * 1024 * 1024)
        << "resident memory grew from " << residentAfter100 << " to " << residentAfterAll;
#endif
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
} // namespace corvanetest
