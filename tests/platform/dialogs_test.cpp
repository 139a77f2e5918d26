// The dialog layer, headless: data exchange and its validation messages, the user's actions on the
// control model, modal runs answered from the queue, the property sheet's rules, the folder browser
// and the scripts a host answers dialogs with.
#include "platform/dialogs.h"
#include "platform/ui_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
int CorvaneHostPushScript(const char* script);
const char* CorvaneHostScriptError();
int CorvaneHostShownKind(int index, int* kind, int* templateId);
}

namespace {

namespace ui = platform::ui;
using ui::ControlKind;
using ui::Notify;

constexpr int kLevel = 10;
constexpr int kSpin = 11;
constexpr int kName = 12;
constexpr int kEncrypt = 13;
constexpr int kKinds = 14; // radio group: 14, 15, 16
constexpr int kProtocol = 20;
constexpr int kModules = 21;
constexpr int kRows = 22;
constexpr int kFill = 23;
constexpr int kNested = 24;

// A dialog with one control of each kind and the usual validations.
class OptionsDialog : public ui::Dialog {
  public:
    OptionsDialog() : Dialog(900, "Options") {
        Add(kLevel, ControlKind::Edit);
        Add(kSpin, ControlKind::UpDown).buddy = kLevel;
        Add(kName, ControlKind::Edit);
        Add(kEncrypt, ControlKind::CheckBox, "Encrypt communication");
        Add(kKinds, ControlKind::RadioGroup).items = {"One", "Two", "Three"};
        Add(kProtocol, ControlKind::DropDownList);
        Add(kModules, ControlKind::ListBox).sorted = true;
        Add(kRows, ControlKind::ListView).clientWidth = 300;
        Add(kFill, ControlKind::Button, "Fill");
        Add(kNested, ControlKind::Button, "Nested");
        Add(ui::kIdOk, ControlKind::Button, "OK");
        Add(ui::kIdCancel, ControlKind::Button, "Cancel");
    }

    int level = 5;
    std::string name;
    int encrypt = 0;
    int kind = 1;
    std::string protocol = "EX";
    std::string module;
    int initCount = 0;
    int nestedResult = 0;
    std::vector<std::pair<int, Notify>> notes;

    using Dialog::SetText;

  protected:
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kLevel, level);
        dx.MinMax(kLevel, level, 1, 9);
        dx.Text(kName, name);
        dx.MaxChars(kName, name, 5);
        dx.Check(kEncrypt, encrypt);
        dx.Radio(kKinds, kind);
        dx.ComboText(kProtocol, protocol);
        dx.ListBoxText(kModules, module);
    }
    bool OnInitDialog() override {
        ++initCount;
        SetRange(kSpin, 1, 9);
        for (const char* p : {"local", "ext", "pserver"})
            AddItem(kProtocol, p);
        SetSelection(kProtocol, 0);
        for (const char* m : {"beta", "Alpha", "gamma", "Delta"})
            AddItem(kModules, m);
        UpdateData(false); // the saved texts pick their items now that the lists are filled
        SetListViewStyle(kRows, ui::kLvGridLines | ui::kLvFullRowSelect);
        AddColumn(kRows, "Name", ClientWidth(kRows) / 2);
        AddColumn(kRows, "Kind", ClientWidth(kRows) / 2);
        InsertRow(kRows, {"a.cpp", "TEXT"});
        InsertRow(kRows, {"b.bmp", "BINARY"});
        return true;
    }
    void OnCommand(int id, Notify what) override {
        notes.emplace_back(id, what);
        if (id == kFill && what == Notify::Clicked) {
            SetText(kName, "longer than five"); // as a browse button would: past the typing limit
        } else if (id == kNested && what == Notify::Clicked) {
            OptionsDialog inner;
            nestedResult = inner.DoModal(Window());
            if (nestedResult == ui::kIdOk) SetCell(kRows, 0, 1, inner.name);
        } else {
            Dialog::OnCommand(id, what);
        }
    }
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::Headless::Instance().Reset(); }
    void TearDown() override { ui::Headless::Instance().Reset(); }
    ui::Headless& headless() { return ui::Headless::Instance(); }

    // Runs `act` on an open OptionsDialog and returns DoModal's result.
    template <class Act> int Run(OptionsDialog& dialog, Act act, void* owner = nullptr) {
        headless().PushResponder([&](ui::Request& request) {
            OptionsDialog* shown = ui::DialogOf<OptionsDialog>(request);
            EXPECT_EQ(shown, &dialog);
            if (shown != nullptr) act(*shown);
            return 0;
        });
        return dialog.DoModal(owner);
    }

    // The message boxes recorded so far.
    std::vector<ui::Request> Boxes() const {
        std::vector<ui::Request> boxes;
        for (const ui::Request& r : ui::Headless::Instance().History())
            if (r.kind == ui::Request::Kind::MessageBox) boxes.push_back(r);
        return boxes;
    }
};

TEST_F(DialogTest, LoadingFillsTheControlsFromTheMembers) {
    OptionsDialog dialog;
    dialog.level = 7;
    dialog.name = "kim";
    dialog.encrypt = 1;
    dialog.kind = 2;
    dialog.protocol = "EX"; // prefix of "ext", letter case ignored
    dialog.module = "delta";
    int owner = 0;
    ui::Request seen;
    headless().PushResponder([&](ui::Request& request) {
        seen = request;
        auto* d = ui::DialogOf<OptionsDialog>(request);
        EXPECT_TRUE(d->IsOpen());
        EXPECT_EQ(d->Window(), d) << "headless, a dialog is its own window";
        EXPECT_EQ(d->Text(kLevel), "7");
        EXPECT_EQ(d->Text(kName), "kim");
        EXPECT_EQ(d->Get(kName).limit, 5u) << "the length check also limits typing";
        EXPECT_TRUE(d->Checked(kEncrypt));
        EXPECT_EQ(d->Selection(kKinds), 2);
        EXPECT_EQ(d->Selection(kProtocol), 1);
        EXPECT_EQ(d->Get(kModules).items, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
        EXPECT_EQ(d->Selection(kModules), 2);
        EXPECT_EQ(d->Get(kRows).columns.size(), 2u);
        EXPECT_EQ(d->Get(kRows).columns[0].width, 150);
        return ui::kIdCancel;
    });
    EXPECT_EQ(dialog.DoModal(&owner), ui::kIdCancel);
    EXPECT_EQ(dialog.initCount, 1);
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(seen.kind, ui::Request::Kind::Dialog);
    EXPECT_EQ(seen.templateId, 900);
    EXPECT_EQ(seen.caption, "Options");
    EXPECT_EQ(seen.owner, &owner);
    EXPECT_NE(seen.text.find("dialog 900 \"Options\"\n"), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find("    row 1: \"b.bmp\" | \"BINARY\"\n"), std::string::npos) << seen.text;
    EXPECT_NE(seen.text.find("check 13 \"Encrypt communication\" checked"), std::string::npos) << seen.text;
}

TEST_F(DialogTest, ComboTextKeepsTheSelectionWhenNothingMatches) {
    for (const std::string saved : {"", "ssh", "pservers"}) {
        OptionsDialog dialog;
        dialog.protocol = saved;
        Run(dialog, [](OptionsDialog& d) { EXPECT_EQ(d.Selection(kProtocol), 0); });
    }
}

struct ValidationCase {
    const char* label;
    std::string level;
    std::string name;
    std::string message; // empty: accepted
    int focus;
};

void PrintTo(const ValidationCase& c, std::ostream* out) {
    *out << c.label << " (level \"" << c.level << "\", name \"" << c.name << "\")";
}

class ValidationTest : public DialogTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, OkValidatesShowsTheMessageAndKeepsTheDialogOpen) {
    const ValidationCase& c = GetParam();
    OptionsDialog dialog;
    int owner = 0;
    const int result = Run(
        dialog,
        [&](OptionsDialog& d) {
            d.Type(kLevel, c.level);
            d.SetText(kName, c.name); // past the typing limit, as a program may
            EXPECT_TRUE(d.Press(ui::kIdOk));
            if (c.message.empty()) {
                EXPECT_FALSE(d.IsOpen());
                return;
            }
            EXPECT_TRUE(d.IsOpen()) << "a failed check keeps the dialog open";
            EXPECT_EQ(d.Focus(), c.focus) << "the focus goes back to the field";
            // Corrected, the same OK goes through.
            d.Type(kLevel, "3");
            d.SetText(kName, "abc");
            EXPECT_TRUE(d.Press(ui::kIdOk));
            EXPECT_FALSE(d.IsOpen());
        },
        &owner);
    EXPECT_EQ(result, ui::kIdOk);
    const auto boxes = Boxes();
    if (c.message.empty()) {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dialog.level, std::stoi(c.level));
        EXPECT_EQ(dialog.name, c.name);
        return;
    }
    ASSERT_EQ(boxes.size(), 1u) << "one message, for the first field that fails";
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "Corvane");
    EXPECT_EQ(boxes[0].type, ui::kMbOk | ui::kMbIconWarning);
    EXPECT_EQ(boxes[0].owner, &dialog) << "owned by the dialog";
    EXPECT_EQ(dialog.level, 3);
    EXPECT_EQ(dialog.name, "abc");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ValidationTest,
    ::testing::Values(
        ValidationCase{"Accepted", "7", "kim", "", 0},
        ValidationCase{"BlanksAndSignAroundTheLevelNameAtTheLimit", " +9 ", "abcde", "", 0},
        ValidationCase{"EmptyName", "1", "", "", 0},
        ValidationCase{"EmptyLevel", "", "kim", "Please enter an integer.", kLevel},
        ValidationCase{"LettersForTheLevel", "abc", "kim", "Please enter an integer.", kLevel},
        ValidationCase{"LetterAfterTheLevel", "4x", "kim", "Please enter an integer.", kLevel},
        ValidationCase{"LoneMinus", "-", "kim", "Please enter an integer.", kLevel},
        ValidationCase{"LevelBeyondAnInt", "99999999999", "kim", "Please enter an integer.", kLevel},
        ValidationCase{"LevelZero", "0", "kim", "Please enter an integer between 1 and 9.", kLevel},
        ValidationCase{"LevelTen", "10", "kim", "Please enter an integer between 1 and 9.", kLevel},
        ValidationCase{"NegativeLevel", "-3", "kim", "Please enter an integer between 1 and 9.", kLevel},
        ValidationCase{"BothWrongTheLevelFirst", "10", "toolong", "Please enter an integer between 1 and 9.",
                       kLevel},
        ValidationCase{"NameTooLong", "5", "abcdef", "Please enter no more than 5 characters.", kName}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.label); });

TEST_F(DialogTest, TypingStopsAtTheLimitButTheProgramMayGoPastIt) {
    OptionsDialog dialog;
    Run(dialog, [](OptionsDialog& d) {
        EXPECT_TRUE(d.Type(kName, "abcdefgh"));
        EXPECT_EQ(d.Text(kName), "abcde");
        EXPECT_TRUE(d.Press(kFill));
        EXPECT_EQ(d.Text(kName), "longer than five");
        EXPECT_TRUE(d.Press(ui::kIdOk));
        EXPECT_TRUE(d.IsOpen());
        d.Press(ui::kIdCancel);
    });
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Please enter no more than 5 characters.");
}

TEST_F(DialogTest, UserActionsChangeTheModelAndNotify) {
    OptionsDialog dialog;
    Run(dialog, [](OptionsDialog& d) {
        // The up-down moves its buddy's number within the range.
        EXPECT_TRUE(d.Spin(kSpin, 1));
        EXPECT_EQ(d.Text(kLevel), "6");
        EXPECT_TRUE(d.Spin(kSpin, 10));
        EXPECT_EQ(d.Text(kLevel), "9");
        EXPECT_TRUE(d.Spin(kSpin, -20));
        EXPECT_EQ(d.Text(kLevel), "1");
        EXPECT_TRUE(d.Press(kEncrypt));
        EXPECT_TRUE(d.Checked(kEncrypt));
        EXPECT_TRUE(d.Choose(kKinds, 0));
        EXPECT_TRUE(d.Select(kProtocol, 2));
        EXPECT_TRUE(d.DoubleClick(kRows, 1));
        EXPECT_EQ(d.Selection(kRows), 1);
        EXPECT_TRUE(d.Leave(kName));
        // What a user cannot do does nothing.
        EXPECT_FALSE(d.Select(kRows, 2));
        EXPECT_FALSE(d.Choose(kKinds, 3));
        EXPECT_FALSE(d.Press(kLevel));
        EXPECT_FALSE(d.Type(kEncrypt, "x"));
        EXPECT_FALSE(d.Leave(kEncrypt));
        EXPECT_FALSE(d.Press(999));
        EXPECT_EQ(d.Selection(kRows), 1);
        EXPECT_TRUE(d.Press(ui::kIdOk));
    });
    EXPECT_EQ(dialog.level, 1);
    EXPECT_EQ(dialog.encrypt, 1);
    EXPECT_EQ(dialog.kind, 0);
    EXPECT_EQ(dialog.protocol, "pserver");
    const std::vector<std::pair<int, Notify>> expected = {
        {kLevel, Notify::TextChanged},     {kLevel, Notify::TextChanged},
        {kLevel, Notify::TextChanged},     {kEncrypt, Notify::Clicked},
        {kKinds + 0, Notify::Clicked},     {kProtocol, Notify::SelectionChanged},
        {kRows, Notify::SelectionChanged}, {kRows, Notify::DoubleClicked},
        {kName, Notify::FocusLost},        {ui::kIdOk, Notify::Clicked}};
    EXPECT_EQ(dialog.notes, expected);
}

TEST_F(DialogTest, DisabledControlsRefuseTheUser) {
    class Locked : public OptionsDialog {
      protected:
        bool OnInitDialog() override {
            OptionsDialog::OnInitDialog();
            Enable(ui::kIdOk, false);
            Enable(kRows, false);
            return true;
        }
    } dialog;
    Run(dialog, [](OptionsDialog& d) {
        EXPECT_FALSE(d.Press(ui::kIdOk));
        EXPECT_FALSE(d.Select(kRows, 0));
        EXPECT_TRUE(d.IsOpen());
        EXPECT_NE(d.Describe().find("button 1 \"OK\" disabled"), std::string::npos);
        EXPECT_TRUE(d.Close());
    });
    EXPECT_EQ(dialog.Result(), ui::kIdCancel);
}

TEST_F(DialogTest, ATextViewShowsItsLinesAndRefusesTyping) {
    class Viewer : public ui::Dialog {
      public:
        Viewer() : Dialog(901, "Viewer") {
            Add(30, ControlKind::TextView).resize = ui::kGrowWidth | ui::kGrowHeight;
            Add(ui::kIdCancel, ControlKind::Button, "Close").resize = ui::kFollowRight | ui::kFollowBottom;
        }

      protected:
        bool OnInitDialog() override {
            SetText(30, "@@ -1 +1 @@\n-old line\n+new line\n\nlast without an end");
            return true;
        }
    } viewer;
    ui::Headless::Instance().PushResponder([](ui::Request& r) {
        auto* d = ui::DialogOf<Viewer>(r);
        EXPECT_FALSE(d->Type(30, "typed")); // read-only for the user
        EXPECT_EQ(d->Describe(), "dialog 901 \"Viewer\"\n"
                                 "  textview 30 lines 5\n"
                                 "    | @@ -1 +1 @@\n"
                                 "    | -old line\n"
                                 "    | +new line\n"
                                 "    | \n"
                                 "    | last without an end\n"
                                 "  button 2 \"Close\"\n");
        return ui::kIdCancel;
    });
    EXPECT_EQ(viewer.DoModal(nullptr), ui::kIdCancel);
}

TEST_F(DialogTest, PlainAnswersPressTheirButton) {
    struct {
        std::vector<int> answers; // queued before DoModal
        std::string level;        // typed by nobody: set as the member
        int expected;
        std::size_t boxes;
    } const cases[] = {
        {{ui::kIdOk}, "5", ui::kIdOk, 0},
        {{ui::kIdCancel}, "5", ui::kIdCancel, 0},
        {{ui::kIdOk}, "12", ui::kIdCancel, 1}, // OK refused by the range check: closed as Cancel
        {{}, "5", -1, 0},                      // nobody answers: as a dialog that cannot be shown
    };
    for (const auto& c : cases) {
        headless().Reset();
        OptionsDialog dialog;
        dialog.level = std::stoi(c.level);
        for (int a : c.answers)
            headless().PushAnswer(a);
        EXPECT_EQ(dialog.DoModal(nullptr), c.expected);
        EXPECT_FALSE(dialog.IsOpen());
        EXPECT_EQ(Boxes().size(), c.boxes);
        EXPECT_EQ(dialog.level, std::stoi(c.level));
    }
}

TEST_F(DialogTest, NestedDialogTakesTheNextAnswerOfTheQueue) {
    OptionsDialog dialog;
    headless().PushResponder([](ui::Request& request) {
        auto* d = ui::DialogOf<OptionsDialog>(request);
        EXPECT_TRUE(d->Press(kNested));
        EXPECT_EQ(d->Get(kRows).rows[0][1], "inner");
        EXPECT_TRUE(d->Press(ui::kIdOk));
        return 0;
    });
    headless().PushResponder([&](ui::Request& request) {
        auto* inner = ui::DialogOf<OptionsDialog>(request);
        EXPECT_NE(inner, &dialog);
        EXPECT_EQ(request.owner, &dialog) << "owned by the dialog that opened it";
        inner->Type(kName, "inner");
        inner->Press(ui::kIdOk);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(nullptr), ui::kIdOk);
    EXPECT_EQ(dialog.nestedResult, ui::kIdOk);
    EXPECT_EQ(headless().Pending(), 0u);
    ASSERT_EQ(headless().History().size(), 2u);
    EXPECT_EQ(headless().History()[1].owner, &dialog);
}

// Pages that count what the sheet asks of them.
constexpr int kPageEdit = 30;
class CountingPage : public ui::PropertyPage {
  public:
    CountingPage(int templateId, std::string caption) : PropertyPage(templateId, std::move(caption)) {
        Add(kPageEdit, ControlKind::Edit);
        Add(kFill, ControlKind::Button, "Change");
    }
    std::string value;
    bool refuseApply = false;
    int inits = 0, applies = 0, resets = 0, activations = 0;

  protected:
    void DoDataExchange(ui::DataExchange& dx) override {
        dx.Text(kPageEdit, value);
        if (dx.Saving() && value == "bad") dx.Fail(kPageEdit, "Bad value");
    }
    bool OnInitDialog() override {
        ++inits;
        return true;
    }
    bool OnSetActive() override {
        ++activations;
        return true;
    }
    bool OnApply() override {
        ++applies;
        if (refuseApply) return false;
        SetModified(false);
        return true;
    }
    void OnReset() override { ++resets; }
    void OnCommand(int id, Notify what) override {
        if (id == kFill && what == Notify::Clicked)
            SetModified(true);
        else
            PropertyPage::OnCommand(id, what);
    }
};

class SheetTest : public DialogTest {
  protected:
    CountingPage general{106, "General"};
    CountingPage types{4005, "File Type"};

    // Shows a sheet of `first` and `second`; `act` drives it.
    template <class Act> static int ShowSheet(CountingPage& first, CountingPage& second, Act act) {
        ui::PropertySheet sheet("", nullptr);
        sheet.AddPage(first);
        sheet.AddPage(second);
        ui::Headless::Instance().PushResponder([&](ui::Request& request) {
            auto* s = ui::DialogOf<ui::PropertySheet>(request);
            EXPECT_EQ(s, &sheet);
            if (s != nullptr) act(*s);
            return 0;
        });
        return sheet.DoModal();
    }
    template <class Act> int Show(Act act) { return ShowSheet(general, types, act); }
};

TEST_F(SheetTest, APageNeverShownTakesNoPart) {
    for (const int button : {ui::kIdOk, ui::kIdCancel}) {
        CountingPage general(106, "General");
        CountingPage types(4005, "File Type");
        EXPECT_EQ(ShowSheet(general, types,
                            [&](ui::PropertySheet& s) {
                                EXPECT_TRUE(s.Page(0).IsCreated());
                                EXPECT_FALSE(s.Page(1).IsCreated());
                                EXPECT_TRUE(s.Press(button));
                            }),
                  button);
        EXPECT_EQ(general.inits, 1);
        EXPECT_EQ(types.inits, 0);
        EXPECT_EQ(general.applies, button == ui::kIdOk ? 1 : 0);
        EXPECT_EQ(general.resets, button == ui::kIdCancel ? 1 : 0);
        EXPECT_EQ(types.applies + types.resets, 0);
    }
}

TEST_F(SheetTest, ShownPagesApplyInOrderAndARefusalKeepsTheSheetOpen) {
    general.refuseApply = true;
    const int result = Show([&](ui::PropertySheet& s) {
        EXPECT_TRUE(s.Activate(1));
        EXPECT_EQ(types.inits, 1);
        EXPECT_TRUE(s.Activate(0));
        EXPECT_TRUE(s.Activate(1));
        EXPECT_EQ(types.inits, 1) << "created once";
        EXPECT_TRUE(s.Press(ui::kIdOk));
        EXPECT_TRUE(s.IsOpen()) << "the General page refused";
        EXPECT_EQ(s.ActivePage(), 1u);
        EXPECT_EQ(general.applies, 1);
        EXPECT_EQ(types.applies, 0) << "the pages after a refusal are not asked";
        general.refuseApply = false;
        EXPECT_TRUE(s.Press(ui::kIdOk));
        EXPECT_FALSE(s.IsOpen());
    });
    EXPECT_EQ(result, ui::kIdOk);
    EXPECT_EQ(general.applies, 2);
    EXPECT_EQ(types.applies, 1);
}

TEST_F(SheetTest, AFailedCheckKeepsThePageShown) {
    Show([&](ui::PropertySheet& s) {
        EXPECT_TRUE(s.Page(0).Type(kPageEdit, "bad"));
        EXPECT_FALSE(s.Activate(1)) << "the page does not let go";
        EXPECT_EQ(s.ActivePage(), 0u);
        EXPECT_FALSE(types.IsCreated());
        EXPECT_TRUE(s.Press(ui::kIdOk));
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(general.applies, 0) << "no page applies while the shown one fails its check";
        EXPECT_EQ(s.Page(0).Focus(), kPageEdit);
        s.Page(0).Type(kPageEdit, "good");
        EXPECT_TRUE(s.Activate(1));
        s.Press(ui::kIdCancel);
    });
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "Bad value");
    EXPECT_EQ(Boxes()[0].owner, &general);
    EXPECT_EQ(general.value, "good");
    EXPECT_EQ(general.resets, 1);
    EXPECT_EQ(types.resets, 1);
}

TEST_F(SheetTest, ApplyIsEnabledByAChangeAndClearedByApplying) {
    Show([&](ui::PropertySheet& s) {
        EXPECT_FALSE(s.ApplyEnabled());
        EXPECT_FALSE(s.Press(ui::kIdApply)) << "Apply is disabled";
        EXPECT_EQ(general.applies, 0);
        EXPECT_TRUE(s.Page(0).Press(kFill));
        EXPECT_TRUE(general.IsModified());
        EXPECT_TRUE(s.ApplyEnabled());
        EXPECT_NE(s.Describe().find("apply enabled"), std::string::npos);
        EXPECT_TRUE(s.Press(ui::kIdApply));
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(general.applies, 1);
        EXPECT_FALSE(s.ApplyEnabled());
        // A refused Apply keeps the change.
        general.refuseApply = true;
        s.Page(0).Press(kFill);
        EXPECT_TRUE(s.Press(ui::kIdApply));
        EXPECT_TRUE(s.ApplyEnabled());
        s.Press(ui::kIdCancel);
    });
    EXPECT_EQ(general.applies, 2);
    EXPECT_EQ(general.resets, 1);
}

TEST_F(SheetTest, ASheetLeftOpenIsCancelled) {
    EXPECT_EQ(Show([](ui::PropertySheet& s) { s.Activate(1); }), ui::kIdCancel);
    EXPECT_EQ(general.resets, 1);
    EXPECT_EQ(types.resets, 1);
    EXPECT_EQ(general.applies + types.applies, 0);
}

TEST_F(DialogTest, FolderBrowserAnswers) {
    int owner = 0;
    headless().PushResponder([](ui::Request& request) {
        EXPECT_EQ(request.kind, ui::Request::Kind::FolderBrowser);
        EXPECT_EQ(request.text, "Where?");
        request.folder = "/srv/src";
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::BrowseForFolder(&owner, "Where?"), "/srv/src");
    EXPECT_EQ(headless().History().back().owner, &owner);
    headless().PushResponder([](ui::Request& request) {
        request.folder = "/ignored";
        return ui::kIdCancel;
    });
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Where?"), "");
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Where?"), "") << "nobody answers: cancelled";
}

TEST_F(DialogTest, ScriptsDriveDialogsSheetsBoxesAndBrowsers) {
    OptionsDialog dialog;
    ASSERT_EQ(CorvaneHostPushScript(
                  "expect 900; type 12 \"a b;c\"; leave 12; spin 11 2; press 13; choose \"Three\";\n"
                  "select 20 2; dblclick 22 1; show; press 24; press OK"),
              1)
        << CorvaneHostScriptError();
    ASSERT_EQ(CorvaneHostPushScript("expect 900; type 12 inner; press OK"), 1);
    EXPECT_EQ(dialog.DoModal(nullptr), ui::kIdOk);
    EXPECT_EQ(dialog.name, "a b;c");
    EXPECT_EQ(dialog.level, 7);
    EXPECT_EQ(dialog.encrypt, 1);
    EXPECT_EQ(dialog.kind, 2);
    EXPECT_EQ(dialog.protocol, "pserver");
    EXPECT_EQ(dialog.nestedResult, ui::kIdOk);
    const auto& history = headless().History();
    ASSERT_EQ(history.size(), 2u);
    int kind = -1, templateId = -1;
    ASSERT_EQ(CorvaneHostShownKind(0, &kind, &templateId), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(templateId, 900);
    EXPECT_EQ(CorvaneHostShownKind(2, &kind, &templateId), 0);
    // The text holds the dialog as it opened, then as "show" found it.
    const std::string& text = history[0].text;
    const std::size_t second = text.find("dialog 900", 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.find("edit 12 \"\" limit 5"), std::string::npos) << text;
    EXPECT_NE(text.find("edit 12 \"a b;c\" limit 5", second), std::string::npos) << text;
    EXPECT_NE(text.find("listview 22 selected 1", second), std::string::npos) << text;

    // A script that fails stops, says why and cancels; a wrong dialog is caught by expect.
    headless().Reset();
    OptionsDialog other;
    ASSERT_EQ(CorvaneHostPushScript("expect 4001; press OK"), 1);
    EXPECT_EQ(other.DoModal(nullptr), ui::kIdCancel);
    EXPECT_NE(headless().History()[0].text.find("script: expect 4001: this is dialog 900"),
              std::string::npos);
    ASSERT_EQ(CorvaneHostPushScript("select 22 5; press OK"), 1);
    EXPECT_EQ(other.DoModal(nullptr), ui::kIdCancel);
    EXPECT_NE(headless().History()[1].text.find("script: select 22 5: not done"), std::string::npos);

    // Sheets, message boxes and folder browsers.
    CountingPage page(106, "General");
    ui::PropertySheet sheet("", nullptr);
    sheet.AddPage(page);
    ASSERT_EQ(CorvaneHostPushScript("expect 0; press 23; press Apply; type 30 x; press OK"), 1);
    EXPECT_EQ(sheet.DoModal(), ui::kIdOk);
    EXPECT_EQ(page.applies, 2);
    EXPECT_EQ(page.value, "x");
    ASSERT_EQ(CorvaneHostPushScript("press No"), 1);
    EXPECT_EQ(ui::MessageBox(nullptr, "Merge?", "Corvane", ui::kMbYesNo), ui::kIdNo);
    ASSERT_EQ(CorvaneHostPushScript("folder \"/tmp/a b\""), 1);
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Where?"), "/tmp/a b");
    ASSERT_EQ(CorvaneHostPushScript("press Cancel"), 1);
    EXPECT_EQ(ui::BrowseForFolder(nullptr, "Where?"), "");

    // Scripts that do not parse are refused with a reason and queue nothing.
    for (const char* bad :
         {"jump 3", "press", "press Maybe", "select x", "type 12 \"open", "tab 1 2", "leave"}) {
        EXPECT_EQ(CorvaneHostPushScript(bad), 0) << bad;
        EXPECT_STRNE(CorvaneHostScriptError(), "") << bad;
    }
    EXPECT_EQ(CorvaneHostPushScript(nullptr), 0);
    EXPECT_EQ(headless().Pending(), 0u);
}

} // namespace
