// The headless user interface: answers from a queue, responders, the history, and the C functions
// that a host uses to script it through the loaded library.
#include "msscci/msscci.h"
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

extern "C" {
void CorvaneHostPushAnswer(int button);
int CorvaneHostShownCount();
int CorvaneHostShown(int index, const char** text, const char** caption, unsigned* type, int* answer);
void CorvaneHostReset();
}

namespace {

namespace ui = platform::ui;

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::Headless::Instance().Reset(); }
    void TearDown() override { ui::Headless::Instance().Reset(); }
    ui::Headless& headless() { return ui::Headless::Instance(); }
};

TEST_F(UiTest, QueuedAnswersComeInOrder) {
    headless().PushAnswer(ui::kIdYes);
    headless().PushAnswer(ui::kIdNo);
    headless().PushAnswer(ui::kIdCancel);
    EXPECT_EQ(headless().Pending(), 3u);
    EXPECT_EQ(ui::MessageBox(nullptr, "first", "Corvane", ui::kMbYesNoCancel), ui::kIdYes);
    EXPECT_EQ(ui::MessageBox(nullptr, "second", "Corvane", ui::kMbYesNoCancel), ui::kIdNo);
    EXPECT_EQ(headless().Pending(), 1u);
    EXPECT_EQ(ui::MessageBox(nullptr, "third", "Corvane", ui::kMbOk), ui::kIdCancel)
        << "a queued answer wins over the OK-only default";
    EXPECT_EQ(headless().Pending(), 0u);
}

TEST_F(UiTest, ResponderSeesTheRequestAndMayFillIt) {
    int owner = 0;
    ui::Request seen;
    headless().PushResponder([&](ui::Request& request) {
        seen = request;
        return ui::kIdNo;
    });
    EXPECT_EQ(ui::MessageBox(&owner, "Update and merge?", "Corvane", ui::kMbYesNo | ui::kMbIconQuestion),
              ui::kIdNo);
    EXPECT_EQ(seen.kind, ui::Request::Kind::MessageBox);
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_EQ(seen.text, "Update and merge?");
    EXPECT_EQ(seen.caption, "Corvane");
    EXPECT_EQ(seen.type, ui::kMbYesNo | ui::kMbIconQuestion);

    headless().PushResponder([](ui::Request& request) {
        request.folder = "/picked";
        return ui::kIdOk;
    });
    ui::Request browse;
    browse.kind = ui::Request::Kind::FolderBrowser;
    EXPECT_EQ(headless().Answer(browse), ui::kIdOk);
    EXPECT_EQ(browse.folder, "/picked");
    EXPECT_EQ(browse.answer, ui::kIdOk);
    EXPECT_EQ(headless().History().back().folder, "/picked");
}

TEST_F(UiTest, EmptyQueueAnswersOkOnlyForAnOkOnlyBox) {
    struct {
        unsigned type;
        int expected;
    } const cases[] = {
        {ui::kMbOk, ui::kIdOk},
        {ui::kMbOk | ui::kMbIconError, ui::kIdOk},
        {ui::kMbOk | ui::kMbIconInformation, ui::kIdOk},
        {ui::kMbOkCancel, 0},
        {ui::kMbYesNo | ui::kMbIconWarning, 0},
        {ui::kMbYesNoCancel, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::MessageBox(nullptr, "text", "caption", c.type), c.expected) << "type " << c.type;

    ui::Request dialog;
    dialog.kind = ui::Request::Kind::Dialog;
    dialog.templateId = 130;
    EXPECT_EQ(headless().Answer(dialog), 0) << "a dialog nobody answers counts as not shown";
}

TEST_F(UiTest, HistoryRecordsEveryRequestInOrderOfAsking) {
    headless().PushResponder([](ui::Request& request) {
        // A dialog that raises a message box of its own while it is open.
        ui::MessageBox(request.owner, "inner", "Corvane", ui::kMbOk);
        return ui::kIdCancel;
    });
    ui::Request dialog;
    dialog.kind = ui::Request::Kind::Dialog;
    dialog.templateId = 42;
    EXPECT_EQ(headless().Answer(dialog), ui::kIdCancel);
    ui::MessageBox(nullptr, "after", "Error", ui::kMbOk | ui::kMbIconError);

    const auto& history = headless().History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].kind, ui::Request::Kind::Dialog);
    EXPECT_EQ(history[0].templateId, 42);
    EXPECT_EQ(history[0].answer, ui::kIdCancel);
    EXPECT_EQ(history[1].text, "inner");
    EXPECT_EQ(history[1].answer, ui::kIdOk);
    EXPECT_EQ(history[2].text, "after");
    EXPECT_EQ(history[2].caption, "Error");
    EXPECT_EQ(history[2].type, ui::kMbOk | ui::kMbIconError);
    EXPECT_EQ(history[2].answer, ui::kIdOk);

    headless().PushAnswer(ui::kIdYes);
    headless().Reset();
    EXPECT_TRUE(headless().History().empty());
    EXPECT_EQ(headless().Pending(), 0u);
}

TEST_F(UiTest, HostFunctionsScriptAndReadTheQueue) {
    CorvaneHostPushAnswer(ui::kIdNo);
    EXPECT_EQ(ui::MessageBox(nullptr, "Question", "Corvane", ui::kMbYesNo), ui::kIdNo);
    EXPECT_EQ(CorvaneHostShownCount(), 1);
    const char* text = nullptr;
    const char* caption = nullptr;
    unsigned type = 99;
    int answer = 99;
    ASSERT_EQ(CorvaneHostShown(0, &text, &caption, &type, &answer), 1);
    EXPECT_STREQ(text, "Question");
    EXPECT_STREQ(caption, "Corvane");
    EXPECT_EQ(type, ui::kMbYesNo);
    EXPECT_EQ(answer, ui::kIdNo);
    EXPECT_EQ(CorvaneHostShown(0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(CorvaneHostShown(1, &text, &caption, &type, &answer), 0);
    EXPECT_EQ(CorvaneHostShown(-1, &text, &caption, &type, &answer), 0);
    CorvaneHostReset();
    EXPECT_EQ(CorvaneHostShownCount(), 0);
}

TEST_F(UiTest, TheRecordKeepsTheLatestRequestsOfALongSessionOnly) {
    // 2,000 windows of 12 KB each, as a long session of History and Differences calls shows them.
    const std::string big(12 * 1024, 'x');
    for (int i = 0; i < 2000; ++i) {
        ui::Request window;
        window.kind = ui::Request::Kind::Dialog;
        window.text = big + std::to_string(i);
        headless().Answer(window);
    }
    EXPECT_EQ(headless().Count(), 2000u);
    EXPECT_EQ(CorvaneHostShownCount(), 2000);
    EXPECT_LE(headless().History().size(), ui::Headless::kKeptRequests);
    std::size_t bytes = 0;
    for (const ui::Request& request : headless().History())
        bytes += request.text.size();
    EXPECT_LE(bytes, ui::Headless::kKeptTextBytes);
    // The latest are there under their numbers; the first ones are gone.
    const char* text = nullptr;
    ASSERT_EQ(CorvaneHostShown(1999, &text, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(big + "1999", text);
    ASSERT_EQ(CorvaneHostShown(1900, &text, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(big + "1900", text);
    EXPECT_EQ(CorvaneHostShown(0, &text, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(headless().Shown(0), nullptr);
    CorvaneHostReset();
    EXPECT_EQ(CorvaneHostShownCount(), 0);
}

TEST_F(UiTest, HostReadsTheLibrarysMessageBoxesThroughItsExports) {
    void* library = dlopen(CORVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Push = void (*)(int);
    using Count = int (*)();
    using Shown = int (*)(int, const char**, const char**, unsigned*, int*);
    using Reset = void (*)();
    using Initialize = SCCRTN (*)(LPVOID*, HWND, LPCSTR, LPSTR, LPLONG, LPSTR, LPLONG, LPLONG);
    using Uninitialize = SCCRTN (*)(LPVOID);
    using RunScc = SCCRTN (*)(LPVOID, HWND, LONG, LPCSTR*);
    auto push = reinterpret_cast<Push>(dlsym(library, "CorvaneHostPushAnswer"));
    auto count = reinterpret_cast<Count>(dlsym(library, "CorvaneHostShownCount"));
    auto shown = reinterpret_cast<Shown>(dlsym(library, "CorvaneHostShown"));
    auto reset = reinterpret_cast<Reset>(dlsym(library, "CorvaneHostReset"));
    auto initialize = reinterpret_cast<Initialize>(dlsym(library, "SccInitialize"));
    auto uninitialize = reinterpret_cast<Uninitialize>(dlsym(library, "SccUninitialize"));
    auto runScc = reinterpret_cast<RunScc>(dlsym(library, "SccRunScc"));
    ASSERT_TRUE(push && count && shown && reset && initialize && uninitialize && runScc);

    // The library has a headless interface of its own, apart from this program's: the options sheet of
    // SccRunScc is answered from the library's queue and recorded there.
    LPVOID context = nullptr;
    char name[SCC_NAME_LEN] = "";
    LONG caps = 0, checkoutLength = 0, commentLength = 0;
    char auxLabel[SCC_AUXLABEL_LEN] = "";
    ASSERT_EQ(initialize(&context, nullptr, "test", name, &caps, auxLabel, &checkoutLength, &commentLength),
              SCC_OK);
    reset();
    push(ui::kIdCancel);
    int window = 0;
    runScc(context, &window, 0, nullptr);
    ASSERT_GE(count(), 1);
    const char* text = nullptr;
    int answer = 0;
    ASSERT_EQ(shown(count() - 1, &text, nullptr, nullptr, &answer), 1);
    EXPECT_NE(std::string(text).find("sheet"), std::string::npos) << text;
    EXPECT_EQ(answer, ui::kIdCancel);
    EXPECT_TRUE(headless().History().empty());
    reset();
    EXPECT_EQ(count(), 0);
    uninitialize(context);
    dlclose(library);
}

} // namespace
