// Two contexts on two threads, as a reentrant provider may be used: one thread creates and ends contexts
// over and over (each creation seeds the process-wide extension table), the other adds files of new
// kinds (each lookup of an unknown extension inserts it), queries status, and copies, replaces and saves
// the table as the File Type page does. Built and run under ThreadSanitizer by scripts/test.sh, where
// any unlocked access to what the contexts share is reported and fails the run.
#include "context/file_type_table.h"
#include "context/library.h"
#include "context/provider_context.h"
#include "fixtures/test_support.h"
#include "platform/ui.h"
#include "provider/exports.h"

#include <gtest/gtest.h>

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

} // namespace
