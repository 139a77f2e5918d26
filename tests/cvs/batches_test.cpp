// Cutting long file lists into runs: every command line within the limit, every name in exactly one
// run, in order, each reaching the client as one argument.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"
#include "fixtures/process_support.h"
#include "fixtures/test_support.h"
#include "platform/command_limit.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <functional>

using corvane::CvsDriver;
using corvane::FileBatch;

namespace {

// 10,000 relative names of about 60 characters, as a solution's files are: nested folders, spaces
// (quoted on the command line), a quote, and names that begin with '-' (written "./-name").
std::vector<std::string> LongNames(std::size_t count) {
    std::vector<std::string> names;
    char name[128];
    for (std::size_t i = 0; i < count; ++i) {
        const char* shape = i % 7 == 0    ? "Source Files%cModule %03zu%c-option like %05zu.cpp"
                            : i % 11 == 0 ? "Source Files%cModule %03zu%cquote \"%05zu\".h"
                                          : "Source%cModule_%03zu%cImplementationOfFeature_%05zu.cpp";
        std::snprintf(name, sizeof name, shape, platform::kSeparator, i / 100, platform::kSeparator, i);
        names.push_back(name);
    }
    return names;
}

// The argument a name reaches the client as.
std::string AsArgument(const std::string& name) {
    return name[0] == '-' ? std::string(".") + platform::kSeparator + name : name;
}

struct BatchCase {
    const char* name;
    std::string emptyTail;                               // the tail without files
    std::function<std::string(const std::string&)> tail; // the builder's tail for one FileList
    std::size_t fixedArguments;                          // arguments of the tail before the files
    std::size_t limit;
};

void PrintTo(const BatchCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kComment = "A comment of the user's, \"quoted\" and long enough to count";

std::vector<BatchCase> Cases() {
    std::vector<BatchCase> cases;
    const std::pair<const char*, std::size_t> limits[] = {{"Windows", platform::kWindowsCommandLineLimit},
                                                          {"Posix", platform::kPosixCommandLineLimit}};
    for (const auto& [where, limit] : limits) {
        const std::string w = where;
        cases.push_back({nullptr, CvsDriver::CommitTail(kComment, ""),
                         [](const std::string& l) { return CvsDriver::CommitTail(kComment, l); }, 4, limit});
        cases.push_back({nullptr, CvsDriver::UpdateTail(""),
                         [](const std::string& l) { return CvsDriver::UpdateTail(l); }, 2, limit});
        cases.push_back({nullptr, CvsDriver::AddTail(" -kB ", kComment),
                         [](const std::string& l) { return CvsDriver::AddTail(" -kB " + l, kComment); }, 4,
                         limit});
        cases.push_back({nullptr, CvsDriver::RemoveTail(""), &CvsDriver::RemoveTail, 2, limit});
    }
    static const char* const kNames[] = {"WindowsCommit", "WindowsUpdate", "WindowsAdd", "WindowsRemove",
                                         "PosixCommit",   "PosixUpdate",   "PosixAdd",   "PosixRemove"};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].name = kNames[i];
    return cases;
}

class BatchLines : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchLines, StayWithinTheLimitAndNameEveryFileOnce) {
    const BatchCase& c = GetParam();
    // The global options as long as a user's may be.
    CvsDriver d("C:\\Program Files (x86)\\CVSNT\\cvs.exe");
    d.cvsRoot = ":pserver:someone.with.a.long.name@cvs.example.org:2401/var/lib/cvs/repositories/main";
    d.commandLineLimit = c.limit;
    d.argumentCost = 0; // characters only, as on Windows
    const std::vector<std::string> names = LongNames(10000);

    const std::vector<FileBatch> batches = d.CutIntoBatches(c.emptyTail, names);
    ASSERT_GT(batches.size(), 1u);
    std::vector<std::string> named;
    std::size_t next = 0;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const FileBatch& batch = batches[b];
        ASSERT_EQ(next, batch.first) << "batch " << b;
        ASSERT_GT(batch.count, 0u);
        next += batch.count;
        const std::string line = d.CommandLine(c.tail(batch.fileList));
        EXPECT_LE(line.size(), c.limit) << "batch " << b;
        // CreateProcess takes 32,767 characters with the terminating zero.
        if (c.limit == platform::kWindowsCommandLineLimit)
            EXPECT_LE(line.size() + 1, 32767u) << "batch " << b;
        const std::vector<std::string> arguments = platform::SplitCommandLine(line);
        // The program, -z 9 -q -d root, then the tail's own arguments before the files.
        const std::size_t skip = 6 + c.fixedArguments;
        ASSERT_GT(arguments.size(), skip);
        EXPECT_EQ(d.cvsRoot, arguments[5]);
        named.insert(named.end(), arguments.begin() + static_cast<long>(skip), arguments.end());
        // Full runs: the next name would not have fitted, so no more runs are made than needed.
        if (b + 1 < batches.size()) {
            std::string item;
            corvane::AppendToFileList(item, names[next]);
            EXPECT_GT(line.size() + item.size(), c.limit) << "batch " << b;
        }
    }
    EXPECT_EQ(names.size(), next);
    ASSERT_EQ(names.size(), named.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(AsArgument(names[i]), named[i]) << "name " << i;
}

INSTANTIATE_TEST_SUITE_P(TenThousandLongNames, BatchLines, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Batches, NoNamesNoRunsAndANameTooLongRunsAlone) {
    CvsDriver d("cvs");
    EXPECT_TRUE(d.CutIntoBatches(CvsDriver::UpdateTail(""), {}).empty());
    d.commandLineLimit = 64;
    d.argumentCost = 0;
    const std::vector<FileBatch> batches =
        d.CutIntoBatches(CvsDriver::UpdateTail(""), {"a", "b", std::string(100, 'x'), "c", "d"});
    ASSERT_EQ(3u, batches.size());
    EXPECT_EQ(" a b", batches[0].fileList);
    EXPECT_EQ(" " + std::string(100, 'x'), batches[1].fileList);
    EXPECT_EQ(2u, batches[1].first);
    EXPECT_EQ(" c d", batches[2].fileList);
}

TEST(Batches, PosixLimitIsTheArgumentSpaceTheEnvironmentLeavesWithinTheFloorAndCeiling) {
    struct Case {
        std::size_t space, environment, limit;
    };
    const Case cases[] = {
        {2097152, 4000, platform::kPosixCommandLineCeiling}, // Linux with an 8 MiB stack
        {262144, 3000, 262144 - 3000 - 65536},                // a small BSD
        {131072, 1000, platform::kPosixCommandLineLimit},     // never below the floor
        {4096, 100000, platform::kPosixCommandLineLimit},     // an environment larger than the space
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limit, platform::PosixCommandLineLimit(c.space, c.environment)) << c.space;
    EXPECT_GE(platform::CommandLineLimit(), platform::kPosixCommandLineLimit);
    EXPECT_LE(platform::CommandLineLimit(), platform::kPosixCommandLineCeiling);
}

// The system's own limit with the shortest names, where the argument pointers cost four times the
// characters: every run starts.
TEST(Batches, RunsAtTheSystemsLimitStartEvenWithOneLetterNames) {
    FakeCvsEnvironment env;
    TempFolder temp;
    CvsDriver d(FakeCvsPath());
    d.workingDirectory = temp.path();
    const std::vector<std::string> names(300000, "a");
    const std::vector<FileBatch> batches = d.CutIntoBatches(CvsDriver::UpdateTail(""), names);
    ASSERT_GT(batches.size(), 1u);
    for (const FileBatch& batch : batches)
        EXPECT_LE(d.CommandLine(CvsDriver::UpdateTail(batch.fileList)).size() +
                      batch.count * platform::kArgumentCost,
                  d.commandLineLimit);
    std::vector<std::size_t> failed;
    EXPECT_EQ(0, d.UpdateBatches(names, [&](const FileBatch& b) { failed.push_back(b.first); }));
    EXPECT_TRUE(failed.empty());
}

TEST(Batches, EveryRunIsMadeAndTheFirstFailureIsTheResult) {
    // A client that cannot start fails every run: each is tried and reported.
    CvsDriver d("/no/such/client");
    d.commandLineLimit = d.CommandLine(CvsDriver::CommitTail("c", "")).size() + 6;
    std::vector<std::size_t> failedFirsts;
    const auto failed = [&](const FileBatch& batch) { failedFirsts.push_back(batch.first); };
    EXPECT_EQ(1, d.CommitBatches("c", {"a1", "b1", "c1"}, failed));
    EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), failedFirsts);
    failedFirsts.clear();
    EXPECT_EQ(0, d.UpdateBatches({}, failed));
    EXPECT_EQ(0, d.AddBatches(" -kB ", {}, "c", failed));
    EXPECT_TRUE(failedFirsts.empty());
}

} // namespace
