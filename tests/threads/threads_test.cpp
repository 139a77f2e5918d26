// Two contexts on two threads, as a reentrant provider may be used: one thread creates and ends contexts
// over and over (each creation seeds the process-wide extension table), the other adds files of new
// kinds (each lookup of an unknown extension inserts it), queries status, and copies, replaces and saves
// the table as the File Type page does. Then two contexts, each with a working copy of its own, show the
// History, Differences and Properties windows at the same time on two threads. Built and run under
// ThreadSanitizer by scripts/test.sh, where any unlocked access to what the contexts share is reported
// and fails the run.
#include "context/file_type_table.h"
#include "context/library.h"
#include "context/provider_context.h"
#include "fixtures/test_support.h"
#include "platform/ui.h"
#include "provider/exports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using corvane::ContextOf;

constexpr int kRounds = 400;

void* NewContext() {
    void* context = nullptr;
    char name[SCC_NAME_SIZE];
    LONG caps = 0, checkoutComment = 0, comment = 0;
    EXPECT_EQ(SCC_OK,
              SccInitialize(&context, nullptr, "threads", name, &caps, nullptr, &checkoutComment, &comment));
    return context;
}

TEST(Threads, TwoContextsOnTwoThreadsShareTheExtensionTableSafely) {
    TempFolder library("corvane-threads");
    ASSERT_TRUE(WriteWholeFile(library.Sub("config.ini"), "[Filetypes]\nmine=TEXT\n"));
    corvane::UseLibraryFolder(library.path());
    corvane::ReplaceFileTypes(corvane::FileTypeMap());
    corvane::LoadFileTypes();
    platform::ui::Headless::Instance().Reset();

    // The second thread's context works in a folder of its own, with one file to add each round.
    TempFolder work("corvane-threads-work");
    std::vector<std::string> files;
    for (int i = 0; i < kRounds; ++i) {
        files.push_back(work.Sub("f" + std::to_string(i) + ".k" + std::to_string(i)));
        ASSERT_TRUE(WriteWholeFile(files.back(), "x\n"));
    }
    void* adding = NewContext();
    ASSERT_NE(nullptr, adding);
    ContextOf(adding)->workingDirectory = work.path() + "/";

    std::thread lifecycle([] {
        for (int i = 0; i < kRounds; ++i) {
            void* context = NewContext();
            SccQueryInfo(context, 0, nullptr, nullptr);
            EXPECT_EQ(SCC_OK, SccUninitialize(context));
        }
    });
    std::thread adder([&] {
        for (int i = 0; i < kRounds; ++i) {
            // The Specify file type dialog is not answered, so each add ends before the client runs.
            LPCSTR name = files[static_cast<std::size_t>(i)].c_str();
            LONG options = 0;
            EXPECT_EQ(SCC_I_OPERATIONCANCELED, SccAdd(adding, nullptr, 1, &name, "", &options, nullptr));
            LONG status = -1;
            EXPECT_EQ(SCC_OK, SccQueryInfo(adding, 1, &name, &status));
            EXPECT_EQ(SCC_STATUS_NOTCONTROLLED, status);
            if (i % 20 == 0) {
                // The File Type page: edit a copy, put it back, save it.
                corvane::FileTypeMap copy = corvane::CopyFileTypes();
                copy["page" + std::to_string(i)] = corvane::kKindBinary;
                corvane::ReplaceFileTypes(copy);
                EXPECT_TRUE(corvane::SaveFileTypes());
            }
        }
    });
    lifecycle.join();
    adder.join();
    EXPECT_EQ(SCC_OK, SccUninitialize(adding));

    // Nothing either thread put in was lost, and the forced rules hold.
    const corvane::FileTypeMap table = corvane::CopyFileTypes();
    for (int i = 0; i < kRounds; ++i)
        EXPECT_EQ(1u, table.count("k" + std::to_string(i))) << i;
    for (const char* ignored : {"suo", "ncb", "aps", "opt", "plg"})
        EXPECT_EQ(corvane::kKindIgnore, table.at(ignored));
    EXPECT_EQ("TEXT", table.at("mine"));
    platform::ui::Headless::Instance().Reset();
}

// A shell command line for the fixture's own work with the real client.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

std::string Quote(const std::string& value) {
    std::string quoted = "'";
    for (char c : value)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(Threads, TwoContextsShowWindowsOnTwoThreadsEachInItsOwnRecord) {
    constexpr int kWindowRounds = 15;
    TempFolder library("corvane-threads-windows");
    TempFolder repository("corvane-threads-repo");
    const std::string cvs = "cvs -Q -d " + Quote(repository.path());
    ASSERT_EQ(0, Shell(cvs + " init"));
    ASSERT_EQ(0, Shell("mkdir " + Quote(library.Sub("import"))));
    ASSERT_TRUE(WriteWholeFile(library.Sub("import/a.txt"), "one\n"));
    ASSERT_EQ(
        0, Shell("cd " + Quote(library.Sub("import")) + " && " + cvs + " import -m start mod vendor start"));
    for (const char* copy : {"w0", "w1"}) {
        const std::string folder = library.Sub(copy);
        ASSERT_EQ(
            0, Shell("mkdir " + Quote(folder) + " && cd " + Quote(folder) + " && " + cvs + " checkout mod"));
        ASSERT_TRUE(WriteWholeFile(folder + "/mod/a.txt", std::string("one\n") + copy + "\n"));
    }
    ASSERT_TRUE(WriteWholeFile(library.Sub("config.ini"),
                               "[CVS]\nCVSCMD=/usr/bin/cvs\nCVSROOT=" + repository.path() + "\n"));
    corvane::UseLibraryFolder(library.path());
    corvane::ReplaceFileTypes(corvane::FileTypeMap());
    corvane::LoadFileTypes();

    // Each thread opens its copy and shows the three windows, unanswered, round after round; what it
    // was shown is in the record of its own thread, and only that.
    auto showWindows = [&](const std::string& copy, std::size_t& recorded, bool& onlyItsOwn) {
        platform::ui::Headless::Instance().Reset();
        void* context = NewContext();
        const std::string folder = library.Sub(copy) + "/mod";
        char user[SCC_USER_SIZE] = "developer";
        char aux[SCC_PRJPATH_SIZE] = "";
        EXPECT_EQ(SCC_OK, SccOpenProject(context, nullptr, user, "mod", folder.c_str(), aux, "", nullptr, 0));
        const std::string file = folder + "/a.txt";
        LPCSTR name = file.c_str();
        for (int i = 0; i < kWindowRounds; ++i) {
            SccHistory(context, nullptr, 1, &name, 0, nullptr);
            SccDiff(context, nullptr, name, 0, nullptr);
            SccProperties(context, nullptr, name);
        }
        EXPECT_EQ(SCC_OK, SccCloseProject(context));
        EXPECT_EQ(SCC_OK, SccUninitialize(context));
        const platform::ui::Headless& record = platform::ui::Headless::Instance();
        recorded = record.Count();
        onlyItsOwn = true;
        for (const platform::ui::Request& request : record.History())
            if (request.kind == platform::ui::Request::Kind::Dialog &&
                request.text.find(copy == "w0" ? "w1" : "w0") != std::string::npos)
                onlyItsOwn = false;
        platform::ui::Headless::Instance().Reset();
    };
    std::size_t recorded[2] = {0, 0};
    bool onlyItsOwn[2] = {false, false};
    std::thread first([&] { showWindows("w0", recorded[0], onlyItsOwn[0]); });
    std::thread second([&] { showWindows("w1", recorded[1], onlyItsOwn[1]); });
    first.join();
    second.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(3u * kWindowRounds, recorded[t]) << t;
        EXPECT_TRUE(onlyItsOwn[t]) << t;
    }
    EXPECT_EQ(0u, platform::ui::Headless::Instance().Count()) << "the main thread was shown nothing";
}

} // namespace
