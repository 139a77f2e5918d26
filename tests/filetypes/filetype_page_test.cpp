// The File Type page of the options sheet and its Files type dialog, driven headlessly through
// SccRunScc: the sheet's responder turns to the page, uses its buttons and list, and answers the
// nested Files type dialogs; what reaches the extension table and config.ini is then checked.
#include "fixtures/ide_support.h"
#include "fixtures/test_support.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "context/settings_file.h"
#include "filetypes/file_type_page.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "resources/resource.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using corvane::CDlgCHGFiletp;
using corvane::CDlgSFT;
using corvane::CopyFileTypes;
using corvane::FileTypeMap;
using corvanetest::SetFileTypeRule;
using platform::ui::DialogOf;
using platform::ui::Headless;
using platform::ui::kIdApply;
using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using platform::ui::PropertySheet;
using platform::ui::Request;

namespace {

const std::vector<std::string> kKindItems = {"TEXT", "BINARY", "UNICODE", "IGNORE"};

class FileTypePageTest : public corvanetest::IdeTest {
  protected:
    using Body = std::function<void(PropertySheet&, CDlgCHGFiletp&)>;

    // SccRunScc with a responder that turns to the File Type page and runs `body`; a sheet still open
    // afterwards is closed with `close`. Checked for descriptors left open.
    void RunSheet(const Body& body, int close = kIdOk) {
        bool ran = false;
        Headless::Instance().PushResponder([&](Request& request) {
            auto* sheet = DialogOf<PropertySheet>(request);
            EXPECT_NE(nullptr, sheet);
            if (sheet == nullptr) return kIdCancel;
            EXPECT_TRUE(sheet->Activate(1));
            auto* page = dynamic_cast<CDlgCHGFiletp*>(&sheet->Page(1));
            EXPECT_NE(nullptr, page);
            if (page == nullptr) return kIdCancel;
            body(*sheet, *page);
            ran = true;
            return close;
        });
        const int before = CountOpenDescriptors();
        EXPECT_EQ(SCC_OK, SccRunScc(context_, nullptr, 0, nullptr));
        EXPECT_EQ(before, CountOpenDescriptors()) << "descriptors left open by SccRunScc";
        EXPECT_TRUE(ran);
        EXPECT_EQ(0u, Headless::Instance().Pending()) << "answers left unused";
    }

    // Queues the answer of the next Files type dialog.
    static void OnRuleDialog(std::function<int(CDlgSFT&)> drive) {
        Headless::Instance().PushResponder([drive](Request& request) {
            auto* dialog = DialogOf<CDlgSFT>(request);
            EXPECT_NE(nullptr, dialog);
            if (dialog == nullptr) return kIdCancel;
            EXPECT_EQ(IDD_SFT, request.templateId);
            EXPECT_EQ("Files type", request.caption);
            return drive(*dialog);
        });
    }

    // Types an extension, chooses a kind item and presses OK.
    static void EnterRule(const std::string& extension, int kindItem) {
        OnRuleDialog([extension, kindItem](CDlgSFT& dialog) {
            EXPECT_TRUE(dialog.Type(IDC_SFT_EXTENSION, extension));
            EXPECT_TRUE(dialog.Select(IDC_SFT_KIND, kindItem));
            dialog.Press(kIdOk);
            EXPECT_FALSE(dialog.IsOpen());
            return kIdOk;
        });
    }

    static int RowOf(const CDlgCHGFiletp& page, const std::string& extension) {
        const auto& rows = page.Get(IDC_CHGFILETP_LIST).rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty() && rows[i][0] == extension) return static_cast<int>(i);
        return -1;
    }

    static std::vector<std::vector<std::string>> RowsOf(const FileTypeMap& rules) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& [extension, kind] : rules)
            rows.push_back({extension, kind});
        return rows;
    }

    std::string Settings() const { return corvanetest::ReadFile(libraryDir_ + "config.ini"); }
    static std::string Saved(const std::string& extension) {
        return corvane::ReadSetting("Filetypes", extension.c_str(), "<missing>");
    }
};

TEST_F(FileTypePageTest, ShowsEveryRuleOfTheTableInItsOrder) {
    const FileTypeMap table = CopyFileTypes();
    ASSERT_EQ(26u, table.size());
    RunSheet([&](PropertySheet&, CDlgCHGFiletp& page) {
        const platform::ui::Control& list = page.Get(IDC_CHGFILETP_LIST);
        EXPECT_EQ(RowsOf(table), list.rows);
        ASSERT_FALSE(list.rows.empty());
        EXPECT_EQ((std::vector<std::string>{"", "BINARY"}), list.rows[0]);
        EXPECT_EQ(platform::ui::kLvGridLines | platform::ui::kLvTrackSelect | platform::ui::kLvFullRowSelect,
                  list.listViewStyle);
        ASSERT_EQ(2u, list.columns.size());
        EXPECT_EQ("File extensive", list.columns[0].title);
        EXPECT_EQ(list.clientWidth / 2 - 15, list.columns[0].width);
        EXPECT_EQ("File type", list.columns[1].title);
        EXPECT_EQ(list.clientWidth / 2 - 5, list.columns[1].width);
        EXPECT_EQ("File Type", page.Caption());
        EXPECT_EQ(IDD_CHGFILETP, page.TemplateId());
    });
}

TEST_F(FileTypePageTest, AddStoresTheRuleInTheCopyAndApplyWritesEveryRule) {
    RunSheet([&](PropertySheet& sheet, CDlgCHGFiletp& page) {
        // The Files type dialog opens empty with TEXT preselected.
        OnRuleDialog([](CDlgSFT& dialog) {
            EXPECT_EQ("", dialog.Text(IDC_SFT_EXTENSION));
            EXPECT_EQ(kKindItems, dialog.Get(IDC_SFT_KIND).items);
            EXPECT_EQ(0, dialog.Selection(IDC_SFT_KIND));
            dialog.Type(IDC_SFT_EXTENSION, "xyz");
            dialog.Select(IDC_SFT_KIND, 2);
            dialog.Press(kIdOk);
            return kIdOk;
        });
        EXPECT_TRUE(page.Press(IDC_CHGFILETP_ADD));
        // A rule that exists gets the new kind and keeps its one row; a typed dot stays in the key.
        EnterRule("cpp", 1);
        page.Press(IDC_CHGFILETP_ADD);
        EnterRule(".Foo", 3);
        page.Press(IDC_CHGFILETP_ADD);

        EXPECT_EQ("UNICODE", page.rules.at("xyz"));
        EXPECT_EQ("BINARY", page.rules.at("cpp"));
        EXPECT_EQ("IGNORE", page.rules.at(".Foo"));
        EXPECT_EQ(RowsOf(page.rules), page.Get(IDC_CHGFILETP_LIST).rows);
        EXPECT_TRUE(page.IsModified());
        EXPECT_TRUE(sheet.ApplyEnabled());
        // Nothing reaches the table or the file before Apply.
        EXPECT_EQ(0u, CopyFileTypes().count("xyz"));
        EXPECT_EQ("TEXT", CopyFileTypes().at("cpp"));
        EXPECT_EQ(std::string::npos, Settings().find("xyz"));

        EXPECT_TRUE(sheet.Press(kIdApply));
        EXPECT_TRUE(sheet.IsOpen());
        EXPECT_FALSE(page.IsModified());
        EXPECT_EQ(page.rules, CopyFileTypes());
    });
    EXPECT_EQ("UNICODE", CopyFileTypes().at("xyz"));
    for (const auto& [extension, kind] : CopyFileTypes()) {
        if (extension.empty()) continue; // a profile file has no key without a name
        EXPECT_EQ(kind, Saved(extension)) << extension;
    }
}

TEST_F(FileTypePageTest, RuleDialogRefusesAnEmptyExtensionAndAMissingKind) {
    RunSheet(
        [&](PropertySheet&, CDlgCHGFiletp& page) {
            OnRuleDialog([](CDlgSFT& dialog) {
                dialog.Press(kIdOk); // nothing typed
                EXPECT_TRUE(dialog.IsOpen());
                dialog.Type(IDC_SFT_EXTENSION, "abc");
                dialog.Select(IDC_SFT_KIND, -1);
                dialog.Press(kIdOk);
                EXPECT_TRUE(dialog.IsOpen());
                dialog.Press(kIdCancel);
                return kIdCancel;
            });
            Headless::Instance().PushAnswer(kIdOk);
            Headless::Instance().PushAnswer(kIdOk);
            page.Press(IDC_CHGFILETP_ADD);
            EXPECT_EQ(0u, page.rules.count("abc"));
            EXPECT_FALSE(page.IsModified());
        },
        kIdCancel);
    std::vector<std::string> messages;
    for (const Request& r : Headless::Instance().History())
        if (r.kind == Request::Kind::MessageBox) {
            messages.push_back(r.text);
            EXPECT_EQ(platform::ui::kMbOk, r.type & platform::ui::kMbButtonMask);
            EXPECT_NE(nullptr, r.owner);
        }
    EXPECT_EQ((std::vector<std::string>{"Please fulfill the file extension", "Please select a file type"}),
              messages);
}

TEST_F(FileTypePageTest, RemoveDeletesTheSavedKeyAtOnceAndCancelKeepsTheTable) {
    ASSERT_TRUE(corvane::WriteSetting("Filetypes", "txt", "TEXT"));
    ASSERT_TRUE(corvane::WriteSetting("Filetypes", "cpp", "TEXT"));
    RunSheet(
        [&](PropertySheet& sheet, CDlgCHGFiletp& page) {
            const int row = RowOf(page, "txt");
            ASSERT_LE(0, row);
            ASSERT_TRUE(page.Select(IDC_CHGFILETP_LIST, row));
            EXPECT_TRUE(page.Press(IDC_CHGFILETP_REMOVE));
            EXPECT_EQ(-1, RowOf(page, "txt"));
            EXPECT_EQ(0u, page.rules.count("txt"));
            EXPECT_EQ(RowsOf(page.rules), page.Get(IDC_CHGFILETP_LIST).rows);
            EXPECT_EQ("<missing>", Saved("txt"));
            EXPECT_EQ("TEXT", Saved("cpp"));
            EXPECT_TRUE(sheet.ApplyEnabled());
            // With no row selected, Remove and Property do nothing.
            page.Select(IDC_CHGFILETP_LIST, -1);
            const auto rows = page.Get(IDC_CHGFILETP_LIST).rows;
            page.Press(IDC_CHGFILETP_REMOVE);
            page.Press(IDC_CHGFILETP_PROPERTY);
            EXPECT_EQ(rows, page.Get(IDC_CHGFILETP_LIST).rows);
        },
        kIdCancel);
    // The key stays gone; the running table keeps the rule.
    EXPECT_EQ("<missing>", Saved("txt"));
    EXPECT_EQ("TEXT", CopyFileTypes().at("txt"));
    for (const Request& r : Headless::Instance().History())
        EXPECT_NE(IDD_SFT, r.templateId) << "a Files type dialog opened without a selected row";
}

TEST_F(FileTypePageTest, CancelDropsAddedAndChangedRules) {
    const FileTypeMap table = CopyFileTypes();
    const std::string settings = Settings();
    RunSheet(
        [&](PropertySheet&, CDlgCHGFiletp& page) {
            EnterRule("new", 0);
            page.Press(IDC_CHGFILETP_ADD);
            page.Select(IDC_CHGFILETP_LIST, RowOf(page, "cpp"));
            OnRuleDialog([](CDlgSFT& dialog) {
                dialog.Select(IDC_SFT_KIND, 1);
                dialog.Press(kIdOk);
                return kIdOk;
            });
            page.Press(IDC_CHGFILETP_PROPERTY);
            EXPECT_EQ("BINARY", page.rules.at("cpp"));
        },
        kIdCancel);
    EXPECT_EQ(table, CopyFileTypes());
    EXPECT_EQ(settings, Settings());
}

// The item a rule's kind preselects in the Files type dialog, for "&Property" and for a double click.
struct Preselection {
    const char* name;
    const char* kind;
    int property;
    int doubleClick;
};

void PrintTo(const Preselection& p, std::ostream* out) {
    *out << p.name;
}

class PreselectionTest : public FileTypePageTest, public ::testing::WithParamInterface<Preselection> {};

TEST_P(PreselectionTest, FollowsTheRowsKind) {
    const Preselection& p = GetParam();
    SetFileTypeRule("zz", p.kind);
    for (const bool doubleClick : {false, true}) {
        int preselected = -2;
        std::string extension;
        RunSheet(
            [&](PropertySheet&, CDlgCHGFiletp& page) {
                const int row = RowOf(page, "zz");
                ASSERT_LE(0, row);
                OnRuleDialog([&](CDlgSFT& dialog) {
                    preselected = dialog.Selection(IDC_SFT_KIND);
                    extension = dialog.Text(IDC_SFT_EXTENSION);
                    return kIdCancel;
                });
                if (doubleClick) {
                    EXPECT_TRUE(page.DoubleClick(IDC_CHGFILETP_LIST, row));
                } else {
                    page.Select(IDC_CHGFILETP_LIST, row);
                    page.Press(IDC_CHGFILETP_PROPERTY);
                }
                EXPECT_FALSE(page.IsModified()) << "a cancelled rule dialog reported a change";
                EXPECT_EQ(p.kind, page.rules.at("zz"));
            },
            kIdCancel);
        EXPECT_EQ(doubleClick ? p.doubleClick : p.property, preselected)
            << (doubleClick ? "double click" : "property");
        EXPECT_EQ("zz", extension);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PreselectionTest,
    ::testing::Values(Preselection{"Text", "TEXT", 0, 0}, Preselection{"Binary", "BINARY", 1, 1},
                      Preselection{"Unicode", "UNICODE", 2, 2}, Preselection{"Ignore", "IGNORE", 3, 3},
                      Preselection{"Empty", "", 3, -1}, Preselection{"LowerCase", "text", 3, -1},
                      Preselection{"Misspelt", "BINARYY", 3, -1}),
    [](const ::testing::TestParamInfo<Preselection>& info) { return std::string(info.param.name); });

TEST_F(FileTypePageTest, PropertyChangesTheKindButNeverTheExtension) {
    SetFileTypeRule("res", "UNICODE");
    SetFileTypeRule("odd", "");
    RunSheet([&](PropertySheet&, CDlgCHGFiletp& page) {
        // OK without changes keeps UNICODE.
        page.Select(IDC_CHGFILETP_LIST, RowOf(page, "res"));
        OnRuleDialog([](CDlgSFT& dialog) {
            dialog.Press(kIdOk);
            return kIdOk;
        });
        page.Press(IDC_CHGFILETP_PROPERTY);
        EXPECT_EQ("UNICODE", page.rules.at("res"));
        EXPECT_TRUE(page.IsModified());

        // A changed extension in the edit box is not applied; the kind is, in the copy and the row.
        const int row = RowOf(page, "cpp");
        page.Select(IDC_CHGFILETP_LIST, row);
        OnRuleDialog([](CDlgSFT& dialog) {
            dialog.Type(IDC_SFT_EXTENSION, "renamed");
            dialog.Select(IDC_SFT_KIND, 2);
            dialog.Press(kIdOk);
            return kIdOk;
        });
        page.Press(IDC_CHGFILETP_PROPERTY);
        EXPECT_EQ("UNICODE", page.rules.at("cpp"));
        EXPECT_EQ(0u, page.rules.count("renamed"));
        EXPECT_EQ((std::vector<std::string>{"cpp", "UNICODE"}), page.Get(IDC_CHGFILETP_LIST).rows[row]);

        // A double click on a rule with an empty kind offers no kind: OK then asks for one.
        OnRuleDialog([](CDlgSFT& dialog) {
            EXPECT_EQ(-1, dialog.Selection(IDC_SFT_KIND));
            dialog.Press(kIdOk);
            EXPECT_TRUE(dialog.IsOpen());
            dialog.Select(IDC_SFT_KIND, 0);
            dialog.Press(kIdOk);
            return kIdOk;
        });
        Headless::Instance().PushAnswer(kIdOk); // "Please select a file type"
        page.DoubleClick(IDC_CHGFILETP_LIST, RowOf(page, "odd"));
        EXPECT_EQ("TEXT", page.rules.at("odd"));
    });
    // OK applied the page: the table and the file hold the changes.
    EXPECT_EQ("UNICODE", CopyFileTypes().at("cpp"));
    EXPECT_EQ("TEXT", CopyFileTypes().at("odd"));
    EXPECT_EQ("UNICODE", Saved("cpp"));
    EXPECT_EQ("TEXT", Saved("odd"));
}

TEST_F(FileTypePageTest, ApplyWritesRulesWithAnEmptyKindAsEmptyValues) {
    SetFileTypeRule("met", ""); // an extension met while adding files
    RunSheet([&](PropertySheet&, CDlgCHGFiletp&) {});
    EXPECT_EQ("", Saved("met"));
    EXPECT_NE(std::string::npos, Settings().find("met=\n")) << Settings();
    EXPECT_EQ("IGNORE", Saved("suo"));
}

TEST_F(FileTypePageTest, AnUnvisitedPageWritesNothing) {
    const FileTypeMap table = CopyFileTypes();
    SetFileTypeRule("met", "");
    Headless::Instance().PushAnswer(kIdOk);
    EXPECT_EQ(SCC_OK, SccRunScc(context_, nullptr, 0, nullptr));
    EXPECT_EQ(std::string::npos, corvanetest::ReadFile(libraryDir_ + "config.ini").find("Filetypes"));
    EXPECT_EQ(1u, CopyFileTypes().count("met"));
}

} // namespace
