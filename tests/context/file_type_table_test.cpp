// Loading, seeding, extensions and saving of the process-wide extension table, with real settings files.
#include "fixtures/ide_support.h"
#include "fixtures/test_support.h"

#include "context/file_type_table.h"
#include "context/library.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace corvane;
using corvanetest::ReadFile;
using corvanetest::WriteFile;

namespace {

class FileTypes : public ::testing::Test {
  protected:
    void SetUp() override {
        UseLibraryFolder(folder.path());
        UseUserFolders(folder.Sub("appdata"), folder.Sub("temp"));
        ReplaceFileTypes(FileTypeMap());
    }
    void Load(const std::string& settings) {
        WriteFile(settingsFilePath, settings);
        LoadFileTypes();
    }
    TempFolder folder{"corvane-types"};
};

TEST_F(FileTypes, FirstStartSeedsTheDefaultsWithoutWriting) {
    LoadFileTypes(); // no settings file
    EXPECT_TRUE(CopyFileTypes().empty());
    SeedFileTypes();
    const FileTypeMap t = CopyFileTypes();
    EXPECT_EQ(26u, t.size());
    EXPECT_EQ("BINARY", t.at(""));
    EXPECT_EQ("UNICODE", t.at("manifest"));
    EXPECT_EQ("TEXT", t.at("vcproj"));
    EXPECT_EQ("IGNORE", t.at("plg"));
    EXPECT_EQ("", t.begin()->first); // the empty extension sorts first
    EXPECT_FALSE(corvanetest::Exists(settingsFilePath));
}

TEST_F(FileTypes, SavedRulesReplaceTheDefaultsButIgnoreRulesAreForced) {
    Load("[Filetypes]\ntxt=TEXT\nsuo=TEXT\n");
    SeedFileTypes();
    const FileTypeMap t = CopyFileTypes();
    EXPECT_EQ(6u, t.size());
    EXPECT_EQ("TEXT", t.at("txt"));
    for (const char* e : {"suo", "ncb", "aps", "opt", "plg"})
        EXPECT_EQ("IGNORE", t.at(e)) << e;
    EXPECT_EQ(0u, t.count("cpp"));
}

TEST_F(FileTypes, SectionLinesAreTakenVerbatim) {
    Load("[filetypes]\n=skipped\nxyz\na=b=c\nk=first\nK=upper\nk=second\nodd=text\n");
    const FileTypeMap t = CopyFileTypes();
    EXPECT_EQ(0u, t.count(""));
    EXPECT_EQ("", t.at("xyz"));
    EXPECT_EQ("b=c", t.at("a"));
    EXPECT_EQ("second", t.at("k")); // the later line wins
    EXPECT_EQ("upper", t.at("K"));  // letter case makes another key in memory
    EXPECT_EQ("text", t.at("odd")); // values are not checked
}

TEST_F(FileTypes, MissingSectionLeavesTheTableEmpty) {
    Load("[CVS]\nCVSCMD=x\n");
    EXPECT_TRUE(CopyFileTypes().empty());
}

struct ExtensionCase {
    const char* label;
    std::string name;
    bool has;
    std::string extension;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) {
    *out << c.label << " \"" << c.name << "\"";
}

class Extensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extensions, OfTheLastComponent) {
    const ExtensionCase& c = GetParam();
    const auto e = FileExtensionOf(c.name);
    ASSERT_EQ(c.has, e.has_value()) << c.name;
    if (c.has) EXPECT_EQ(c.extension, *e);
}

const std::string kSep(1, platform::kSeparator);
INSTANTIATE_TEST_SUITE_P(
    FileTypes, Extensions,
    ::testing::Values(ExtensionCase{"TwoDots", "x.tar.gz", true, "gz"},
                      ExtensionCase{"TrailingDot", "name.", true, ""},
                      ExtensionCase{"NoDot", "Makefile", false, ""},
                      ExtensionCase{"LeadingDot", ".cvsignore", true, "cvsignore"},
                      ExtensionCase{"UpperCase", "Main.CPP", true, "CPP"},
                      ExtensionCase{"DotInAFolder", "proj" + kSep + "docs.old" + kSep + "readme", false, ""},
                      ExtensionCase{"DotsInFolderAndName", "docs.old" + kSep + "a.b.txt", true, "txt"}),
    [](const ::testing::TestParamInfo<ExtensionCase>& info) { return std::string(info.param.label); });

TEST_F(FileTypes, LookupAddsUnknownExtensionsWithTheEmptyKind) {
    SeedFileTypes();
    EXPECT_EQ("", LookupFileKind("CPP"));
    EXPECT_EQ(1u, CopyFileTypes().count("CPP"));
    EXPECT_EQ("TEXT", LookupFileKind("cpp"));
    EXPECT_EQ(27u, CopyFileTypes().size());
}

TEST_F(FileTypes, SaveWritesEveryRuleAndRemoveDeletesOne) {
    WriteFile(settingsFilePath, "[Filetypes]\nold=TEXT\n");
    FileTypeMap copy{{"C", "BINARY"}, {"c", "TEXT"}, {"ico", "BINARY"}, {"mine", ""}};
    ReplaceFileTypes(copy);
    EXPECT_TRUE(SaveFileTypes());
    char value[64];
    // Keys differing only in case are one key in the file: the one written last (lower case) wins.
    platform::GetProfileString("Filetypes", "C", "?", value, sizeof value, settingsFilePath);
    EXPECT_STREQ("TEXT", value);
    platform::GetProfileString("Filetypes", "old", "?", value, sizeof value, settingsFilePath);
    EXPECT_STREQ("TEXT", value); // keys the table lacks stay in the file
    EXPECT_TRUE(RemoveSavedFileType("ico"));
    platform::GetProfileString("Filetypes", "ico", "gone", value, sizeof value, settingsFilePath);
    EXPECT_STREQ("gone", value);
    EXPECT_EQ(std::string::npos, ReadFile(settingsFilePath).find("ico"));

    ReplaceFileTypes(FileTypeMap());
    LoadFileTypes();
    EXPECT_EQ("", CopyFileTypes().at("mine"));
    EXPECT_EQ(0u, CopyFileTypes().count("ico"));
}

// A section longer than any fixed buffer (about 150 KB here): every rule is read whole, none cut, and
// saving the table writes the file back as it was.
TEST_F(FileTypes, ALongSectionIsReadWholeAndSavedBackUnchanged) {
    std::string text = "[CVS]\nCVSROOT=/repo\n[Filetypes]\n";
    for (int i = 0; i < 10000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "ext%05d=TEXT\n", i);
        text += line;
    }
    text += "last=BINARY\n[After]\nk=v\n";
    ASSERT_GT(text.size(), 140000u);
    Load(text);
    const FileTypeMap rules = CopyFileTypes();
    EXPECT_EQ(10001u, rules.size());
    EXPECT_EQ("TEXT", rules.at("ext07313"));
    EXPECT_EQ("TEXT", rules.at("ext09999"));
    EXPECT_EQ("BINARY", rules.at("last"));
    EXPECT_TRUE(SaveFileTypes());
    EXPECT_EQ(text, ReadFile(settingsFilePath));
}

} // namespace
