// Every command tail the builders write, and the global options in front of them.
#include "cvs/cvs_driver.h"
#include "cvs/quoting.h"

#include <gtest/gtest.h>

using corvane::CvsDriver;

namespace {

std::string Files(std::initializer_list<const char*> names) {
    std::string list;
    for (const char* n : names)
        corvane::AppendToFileList(list, n);
    return list;
}

struct TailCase {
    const char* name;
    std::string tail;
    std::string expected;
};

void PrintTo(const TailCase& c, std::ostream* out) {
    *out << c.name;
}

CvsDriver& Driver() {
    static CvsDriver driver("cvs");
    driver.projectName = "proj";
    return driver;
}

std::vector<TailCase> Cases() {
    CvsDriver& d = Driver();
    CvsDriver spaced("cvs");
    spaced.projectName = "my project";
    return {
        {"commit", CvsDriver::CommitTail("fix it", Files({"a.c", "sub/b.h"})),
         " commit -R -m \"fix it\"  a.c sub/b.h"},
        {"commit_empty_comment", CvsDriver::CommitTail("", Files({"a.c"})),
         " commit -R -m \"No Message\"  a.c"},
        {"commit_no_files", CvsDriver::CommitTail("c", ""), " commit -R -m \"c\""},
        {"commit_quotes_in_comment", CvsDriver::CommitTail("say \"hi\" C:\\dir\\", ""),
         " commit -R -m \"say \\\"hi\\\" C:\\dir\\\\\""},
        {"checkout", d.CheckoutTail(""), "checkout -R -N proj"},
        {"checkout_revision", d.CheckoutTail("1.3"), "checkout -R -r 1.3 -f -N proj"},
        {"checkout_date", d.CheckoutTail("", "2037-01-01 00:00:00 UTC"),
         "checkout -R -D \"2037-01-01 00:00:00 UTC\" -f -N proj"},
        {"checkout_spaced_module", spaced.CheckoutTail(""), "checkout -R -N \"my project\""},
        {"update", CvsDriver::UpdateTail(Files({"x y.txt"})), " update -d  \"x y.txt\""},
        {"update_empty", CvsDriver::UpdateTail(""), " update -d "},
        {"import", d.ImportTail("Fernhold", "InitialImport", "Initial Import", {"*"}),
         " import -I ! -I CVS -I * -m \"Initial Import\" proj Fernhold InitialImport"},
        {"import_no_patterns", d.ImportTail("v", "r", "", {}), " import -I ! -I CVS -m \"\" proj v r"},
        {"add", CvsDriver::AddTail(Files({"a.c"}), "new"), " add -m \"new\"  a.c"},
        {"add_binary", CvsDriver::AddTail(" -kB " + Files({"i.ico"}), "new"), " add -m \"new\"  -kB  i.ico"},
        {"add_no_comment", CvsDriver::AddTail(Files({"a.c"}), ""), " add  a.c"},
        {"remove", CvsDriver::RemoveTail(Files({"a.c", "b c"})), " remove -f   a.c \"b c\""},
    };
}

class Tails : public ::testing::TestWithParam<TailCase> {};

TEST_P(Tails, AreWrittenExactly) {
    EXPECT_EQ(GetParam().expected, GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Builders, Tails, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalOptions, FollowTheContext) {
    CvsDriver d("C:/Program Files/cvs.exe");
    EXPECT_EQ("\"C:/Program Files/cvs.exe\" -z 9 -q checkout -R -N  ", d.CommandLine("checkout -R -N "));
    d.cvsRoot = ":local:/srv/cvs";
    EXPECT_EQ("\"C:/Program Files/cvs.exe\" -z 9 -q -d :local:/srv/cvs  update -d  ",
              d.CommandLine(" update -d "));
    d.writableCheckout = false;
    d.encryptCommunication = true;
    d.compressionLevel = 4;
    d.cvsRoot = "/srv/my repo";
    EXPECT_EQ("\"C:/Program Files/cvs.exe\" -z 4 -r -x -q -d \"/srv/my repo\" ls ", d.CommandLine("ls"));
}

TEST(Builders, AddWithoutFilesRunsNothing) {
    CvsDriver d("/no/such/client");
    EXPECT_EQ(-1, d.Add("", "comment"));
    EXPECT_EQ("", d.output.Text());
}

TEST(Builders, FailedRunIsOne) {
    CvsDriver d("/no/such/client");
    EXPECT_EQ(1, d.Update(""));
    EXPECT_EQ(1, d.Commit("", ""));
    EXPECT_EQ(1, d.Checkout(""));
    EXPECT_EQ(1, d.Remove(" a"));
    EXPECT_EQ(1, d.Import("v", "r", "c", {}));
}

} // namespace
