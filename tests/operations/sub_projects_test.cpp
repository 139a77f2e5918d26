// Sub-projects through the exports on every root kind and with each client: a sub-project made in the
// repository under its parent's module (a taken name made unique), opened in a folder of the parent's
// working copy and given a file; and the parent paths of nested and top projects, which run no client.
#include "operations_fixture.h"

namespace corvanetest {
namespace {

class SubProjectFixture : public OperationsTest {
  protected:
    struct Made {
        SCCRTN code;
        std::string path, aux;
    };
    Made Create(const std::string& parent, const std::string& name) {
        char user[SCC_USER_SIZE] = "tester";
        char aux[SCC_PRJPATH_SIZE] = "";
        char path[SCC_PRJPATH_SIZE] = "";
        const SCCRTN code = NoLeak([&] {
            return SccCreateSubProject(context_, Owner(), user, parent.c_str(), name.c_str(), aux, path);
        });
        return {code, path, aux};
    }
    std::string Parent(const std::string& path, SCCRTN expected = SCC_OK) {
        char user[SCC_USER_SIZE] = "tester";
        char aux[SCC_PRJPATH_SIZE] = "";
        char parent[SCC_PRJPATH_SIZE] = "untouched";
        EXPECT_EQ(expected, SccGetParentProjectPath(context_, Owner(), user, path.c_str(), aux, parent))
            << path;
        return parent;
    }
};

class SubProjectTest : public OnEveryRoot<SubProjectFixture> {};
class SubProjectLocalTest : public SubProjectFixture {};

TEST_P(SubProjectTest, ASubProjectIsMadeSilentlyOpenedAndFilled) {
    MakeProject({{"a.txt", "one\n"}});
    const Made made = Create("work", "Sub");
    ASSERT_EQ(SCC_OK, made.code) << ::testing::PrintToString(textOut_.texts);
    EXPECT_EQ("work/Sub", made.path);
    EXPECT_EQ(root_, made.aux);
    EXPECT_TRUE(Exists(repository_ + "/work/Sub"));
    // The name is taken now, and so is a file's: the next ones are made unique.
    EXPECT_EQ("work/Sub_1", Create("work", "Sub").path);
    EXPECT_EQ("work/a.txt_1", Create("work", "a.txt").path);
    EXPECT_EQ("work", Parent(made.path));

    // The IDE opens it in a folder of the parent's working copy and adds a file there.
    ASSERT_EQ(SCC_OK, Close());
    const std::string folder = Path("Sub");
    ASSERT_EQ(0, Shell("mkdir " + ShellQuote(folder)));
    ASSERT_EQ(SCC_OK, Open(made.path, folder)) << ::testing::PrintToString(textOut_.texts);
    EXPECT_TRUE(Exists(folder + "/CVS/Entries"));
    EXPECT_FALSE(Exists(folder + "/work"));
    WriteFile(folder + "/s.txt", "sub\n");
    const std::string file = folder + "/s.txt";
    LPCSTR names[] = {file.c_str()};
    LONG flags[] = {SCC_FILETYPE_TEXT};
    EXPECT_EQ(SCC_OK, SccAdd(context_, Owner(), 1, names, "in the sub-project", flags, nullptr))
        << ::testing::PrintToString(textOut_.texts);
    EXPECT_TRUE(Exists(repository_ + "/work/Sub/s.txt,v"));
    EXPECT_EQ("sub\n", RepositoryText("Sub/s.txt"));
}

TEST_F(SubProjectLocalTest, ParentPathsRunNoClientAndBadNamesAreRefused) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    EXPECT_EQ("work", Parent("work/Sub"));
    EXPECT_EQ("work/Sub", Parent("work/Sub/Deeper/"));
    EXPECT_EQ("work", Parent("work"));
    EXPECT_EQ("untouched", Parent("", SCC_E_PROJSYNTAXERR));
    EXPECT_EQ("untouched", Parent("work/../x", SCC_E_PROJSYNTAXERR));
    for (const char* name : {"", "a/b", "..", "-x", "a\\b"}) {
        textOut_.texts.clear();
        EXPECT_EQ(SCC_E_PROJSYNTAXERR, Create("work", name).code) << name;
        EXPECT_EQ(1u, textOut_.texts.size()) << name;
    }
    EXPECT_EQ(SCC_E_PROJSYNTAXERR, Create("", "Sub").code);
    EXPECT_TRUE(Runs().empty());
}

INSTANTIATE_TEST_SUITE_P(Roots, SubProjectTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
