// Paths that do not lie inside the project folder, a missing client, and the relative-name rule.
#include "operations_fixture.h"
#include "workcopy/relative_names.h"

#include <functional>

namespace corvanetest {
namespace {

enum class Export { Checkout, Uncheckout, Remove, Checkin, Diff, History };

const char* NameOf(Export e) {
    switch (e) {
    case Export::Checkout:
        return "Checkout";
    case Export::Uncheckout:
        return "Uncheckout";
    case Export::Remove:
        return "Remove";
    case Export::Checkin:
        return "Checkin";
    case Export::Diff:
        return "Diff";
    case Export::History:
        return "History";
    }
    return "?";
}

void PrintTo(Export e, std::ostream* out) {
    *out << NameOf(e);
}

class OutsideTest : public OperationsTest, public ::testing::WithParamInterface<Export> {
  protected:
    SCCRTN Call(const std::vector<std::string>& paths) {
        switch (GetParam()) {
        case Export::Checkout:
            return Checkout(paths);
        case Export::Uncheckout:
            return Uncheckout(paths);
        case Export::Remove:
            return Remove(paths);
        case Export::Checkin:
            return Checkin(paths, "c");
        case Export::Diff:
            return Diff(paths.back(), SCC_DIFF_QD_CONTENTS);
        case Export::History:
            return History(paths);
        }
        return 0;
    }
    SCCRTN Refused() const {
        return GetParam() == Export::Diff ? SCC_E_FILENOTEXIST : SCC_E_NONSPECIFICERROR;
    }
};

TEST_P(OutsideTest, APathOutsideTheProjectRefusesTheWholeCall) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    const std::string inside = Path("a.txt");
    ASSERT_TRUE(IsReadOnly(inside));
    // A file beside the project whose name starts like it, one in another folder and one reached by
    // climbing out; each is a real, read-only file that must stay as it is.
    const std::string beside = workDir_ + "x/a.txt";
    const std::string other = scratch_.Sub("elsewhere/a.txt");
    for (const std::string& f : {beside, other}) {
        WriteFile(f, "outside\n");
        chmod(f.c_str(), 0444);
    }
    const std::vector<std::string> outsides = {beside,
                                               other,
                                               workDir_ + "/../elsewhere/a.txt",
                                               workDir_ + "/sub/../../elsewhere/a.txt",
                                               workDir_ + "//" + other,
                                               workDir_ + "/",
                                               workDir_,
                                               "relative/a.txt",
                                               ""};
    for (const std::string& outside : outsides) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Refused(), Call({inside, outside}));
        EXPECT_TRUE(Exists(inside));
        EXPECT_TRUE(IsReadOnly(inside)) << "nothing is touched before the refusal";
        for (const std::string& f : {beside, other}) {
            EXPECT_EQ("outside\n", ReadFile(f));
            EXPECT_TRUE(IsReadOnly(f));
        }
    }
    EXPECT_TRUE(Runs().empty()) << "the client never ran";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(textOut_.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Exports, OutsideTest,
                         ::testing::Values(Export::Checkout, Export::Uncheckout, Export::Remove,
                                           Export::Checkin, Export::Diff, Export::History),
                         [](const ::testing::TestParamInfo<Export>& info) { return NameOf(info.param); });

TEST_F(OperationsTest, NullNamesAreRefused) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    LPCSTR names[] = {nullptr};
    LPSTR writable[] = {nullptr};
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccCheckout(context_, Owner(), 1, names, "", 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccUncheckout(context_, Owner(), 1, nullptr, 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccRemove(context_, Owner(), 1, names, "", 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccCheckin(context_, Owner(), 1, writable, "", 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccHistory(context_, Owner(), 1, names, 0, nullptr));
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, SccHistory(context_, Owner(), 2, nullptr, 0, nullptr));
    EXPECT_EQ(SCC_E_FILENOTEXIST, SccDiff(context_, Owner(), nullptr, SCC_DIFF_QD_CONTENTS, nullptr));
    EXPECT_TRUE(Runs().empty());
}

// Without a client every operation that runs it fails, and says why.
TEST_F(OperationsTest, AMissingClient) {
    MakeProject({{"a.txt", "one\n"}, {"b.txt", "two\n"}});
    Context().cvsExecutable = scratch_.Sub("no-such-client");
    const std::string a = Path("a.txt"), b = Path("b.txt");
    const auto saysWhy = [&](const char* call) {
        ASSERT_FALSE(textOut_.texts.empty()) << call;
        EXPECT_NE(std::string::npos, textOut_.texts.back().find("could not be started")) << call;
        EXPECT_EQ(SCC_MSG_ERROR, textOut_.types.back()) << call;
        textOut_.texts.clear();
        textOut_.types.clear();
    };
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, History({a}));
    saysWhy("history");
    EXPECT_EQ(SCC_E_ACCESSFAILURE, Diff(a, SCC_DIFF_QD_CONTENTS));
    saysWhy("diff");
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Remove({b}));
    saysWhy("remove");
    EXPECT_TRUE(Exists(b)) << "the client deletes, not the provider";
    ASSERT_TRUE(platform::SetAttributes(a, 0));
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdCancel);
    EXPECT_EQ(SCC_E_CHECKINCONFLICT, Checkin({a}, "c"));
    EXPECT_FALSE(IsReadOnly(a)) << "a file that was not checked in stays checked out";
    EXPECT_EQ(1u, Boxes().size());
    saysWhy("check-in");
    ASSERT_TRUE(platform::SetAttributes(a, platform::kAttrReadOnly));
    // A check-out or undo that cannot fetch a fresh copy puts the local one back and says so.
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Checkout({a}));
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(IsReadOnly(a));
    EXPECT_TRUE(Context().writableCheckout);
    ASSERT_TRUE(platform::SetAttributes(a, 0));
    WriteFile(a, "edited\n");
    EXPECT_EQ(SCC_E_NONSPECIFICERROR, Uncheckout({a}));
    EXPECT_EQ("edited\n", ReadFile(a));
    EXPECT_FALSE(IsReadOnly(a));
}

// The relative-name rule on its own, with the platform's separator.
struct CutCase {
    const char* name;
    const char* folder;
    const char* path;
    bool inside;
    const char* relative;
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name << " (\"" << c.folder << "\", ";
    if (c.path == nullptr) {
        *out << "null";
    } else {
        *out << '"' << c.path << '"';
    }
    *out << ")";
}

class CutRelativeNameTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutRelativeNameTest, Cuts) {
    const CutCase& c = GetParam();
    std::string relative = "unchanged";
    EXPECT_EQ(c.inside, corvane::CutRelativeName(c.folder, c.path, relative));
    EXPECT_EQ(c.inside ? c.relative : "unchanged", relative);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CutRelativeNameTest,
    ::testing::Values(CutCase{"FileInASubfolder", "/w/app", "/w/app/src/main.cpp", true, "src/main.cpp"},
                      CutCase{"FolderEndingInASeparator", "/w/app/", "/w/app/src/main.cpp", true,
                              "src/main.cpp"},
                      CutCase{"FileInTheFolder", "/w/app", "/w/app/a", true, "a"},
                      CutCase{"NameStartingWithDots", "/w/app", "/w/app/..x/a", true, "..x/a"},
                      CutCase{"NameEndingWithDots", "/w/app", "/w/app/a..", true, "a.."},
                      CutCase{"FolderInOtherLetterCase", "/w/app", "/w/App/a", false, ""},
                      CutCase{"SiblingWithTheSamePrefix", "/w/app", "/w/appx/a", false, ""},
                      CutCase{"TheFolderItself", "/w/app", "/w/app", false, ""},
                      CutCase{"TheFolderWithASeparator", "/w/app", "/w/app/", false, ""},
                      CutCase{"ShorterThanTheFolder", "/w/app", "/w/ap", false, ""},
                      CutCase{"DoubledSeparator", "/w/app", "/w/app//etc/passwd", false, ""},
                      CutCase{"ClimbingOut", "/w/app", "/w/app/../b", false, ""},
                      CutCase{"EndingInDotDot", "/w/app", "/w/app/a/..", false, ""},
                      CutCase{"ClimbingOutFromASubfolder", "/w/app", "/w/app/a/../../b", false, ""},
                      CutCase{"EmptyFolderAbsolutePath", "", "/w/app/a", false, ""},
                      CutCase{"EmptyFolderRelativePath", "", "a", false, ""},
                      CutCase{"NullPath", "/w/app", nullptr, false, ""}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvanetest
