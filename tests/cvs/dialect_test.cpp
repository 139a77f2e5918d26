// Which client answers, from its answer to --version, and what each dialect says.
#include "cvs/cvs_driver.h"
#include "cvs/dialect.h"
#include "fixtures/test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using corvane::ClassifyVersionBanner;
using corvane::ClientKind;

struct BannerCase {
    const char* name;
    const char* text;
    ClientKind kind;
    const char* version;
    const char* described;
};

void PrintTo(const BannerCase& c, std::ostream* out) {
    *out << c.name;
}

class BannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerTest, GivesTheDialect) {
    const BannerCase& c = GetParam();
    const corvane::ClientDialect dialect = ClassifyVersionBanner(c.text);
    EXPECT_EQ(c.kind, dialect.kind);
    EXPECT_EQ(c.version, dialect.version);
    EXPECT_EQ(c.described, dialect.Describe());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BannerTest,
    ::testing::Values(
        BannerCase{"Debian",
                   "\nConcurrent Versions System (CVS) 1.12.13-MirDebian-28 (client/server)\n\nCopyright",
                   ClientKind::Gnu, "1.12.13", "GNU CVS 1.12.13"},
        BannerCase{"Gnu111", "Concurrent Versions System (CVS) 1.11.23 (client/server)\r\n", ClientKind::Gnu,
                   "1.11.23", "GNU CVS 1.11.23"},
        BannerCase{"Cvsnt",
                   "Concurrent Versions System (CVSNT) 2.5.05 (Scorpio) Build 3236 (client/server)\n",
                   ClientKind::Standard, "",
                   "Concurrent Versions System (CVSNT) 2.5.05 (Scorpio) Build 3236 (client/server)"},
        BannerCase{"NoNumber", "Concurrent Versions System (CVS) unknown\n", ClientKind::Standard, "",
                   "Concurrent Versions System (CVS) unknown"},
        BannerCase{"Silent", "", ClientKind::Standard, "", "a CVS client with ls and info"},
        BannerCase{"Other", "fake CVS client for the tests\n", ClientKind::Standard, "",
                   "fake CVS client for the tests"}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

TEST(Dialects, SayWhatDiffers) {
    const corvane::ClientDialect standard;
    const corvane::ClientDialect gnu =
        ClassifyVersionBanner("Concurrent Versions System (CVS) 1.12.13 (client/server)");
    EXPECT_STREQ("ls", standard.ModuleListingCommand());
    EXPECT_STREQ("rls", gnu.ModuleListingCommand());
    EXPECT_EQ(1u, standard.ModuleListingHeaderLines());
    EXPECT_EQ(0u, gnu.ModuleListingHeaderLines());
    EXPECT_TRUE(standard.ListsProtocols());
    EXPECT_FALSE(gnu.ListsProtocols());
    EXPECT_TRUE(standard.KnownProtocols().empty());
    EXPECT_EQ((std::vector<std::string>{"local", "ext", "pserver", "server", "fork"}), gnu.KnownProtocols());
    EXPECT_STREQ("-kB", standard.BinaryOption());
    EXPECT_STREQ("-ku", standard.UnicodeOption());
    EXPECT_STREQ("-kb", gnu.BinaryOption());
    EXPECT_STREQ("-kb", gnu.UnicodeOption());
    EXPECT_TRUE(standard.HidesAdminFolders());
    EXPECT_FALSE(gnu.HidesAdminFolders());
}

} // namespace

namespace {

// A client that answers and then goes on running (or never ends its answer) is not waited for.
TEST(DialectProbe, TakesTheFirstLineAndEndsAClientThatGoesOnRunning) {
    TempFolder temp("corvane-probe");
    const std::string client = temp.Sub("slow-cvs");
    ASSERT_TRUE(WriteWholeFile(client, "#!/bin/sh\necho\necho 'Concurrent Versions System (CVS) "
                                       "1.12.13 (client/server)'\nexec sleep 600\n"));
    ASSERT_EQ(0, chmod(client.c_str(), 0755));
    corvane::CvsDriver driver(client);
    driver.workingDirectory = temp.path();
    EXPECT_TRUE(driver.Dialect().IsGnu());
    EXPECT_EQ("1.12.13", driver.Dialect().version);
    EXPECT_FALSE(HasChildProcess()) << "the client was left running";
}

// GNU CVS that prints a warning line before its banner (a home folder it cannot read, a setting it
// does not know) is GNU CVS.
TEST(DialectProbe, ReadsTheWholeAnswerPastAWarningLine) {
    TempFolder temp("corvane-probe");
    const std::string client = temp.Sub("warning-cvs");
    ASSERT_TRUE(WriteWholeFile(client,
                               "#!/bin/sh\necho 'cvs: warning: cannot read ~/.cvsrc' >&2\n"
                               "echo\necho 'Concurrent Versions System (CVS) 1.12.13 (client/server)'\n"));
    ASSERT_EQ(0, chmod(client.c_str(), 0755));
    corvane::CvsDriver driver(client);
    driver.workingDirectory = temp.path();
    EXPECT_TRUE(driver.Dialect().IsGnu());
    EXPECT_EQ("1.12.13", driver.Dialect().version);
}

// A probe that cannot start is not learned: a working folder that cannot be entered still finds the
// client's dialect, and a client that cannot be started yet is asked again by the next context once
// it can be.
TEST(DialectProbe, AProbeThatCannotStartIsNotLearned) {
    TempFolder temp("corvane-probe");
    const std::string client = temp.Sub("gnu-cvs");
    ASSERT_TRUE(WriteWholeFile(
        client, "#!/bin/sh\necho 'Concurrent Versions System (CVS) 1.12.13 (client/server)'\n"));
    ASSERT_EQ(0, chmod(client.c_str(), 0755));
    corvane::CvsDriver lost(client);
    lost.workingDirectory = temp.Sub("gone") + "/";
    EXPECT_TRUE(lost.Dialect().IsGnu());

    const std::string later = temp.Sub("later-cvs");
    ASSERT_TRUE(WriteWholeFile(
        later, "#!/bin/sh\necho 'Concurrent Versions System (CVS) 1.11.23 (client/server)'\n"));
    ASSERT_EQ(0, chmod(later.c_str(), 0644)); // not yet a program
    corvane::CvsDriver first(later);
    first.workingDirectory = temp.path();
    EXPECT_FALSE(first.Dialect().IsGnu());
    ASSERT_EQ(0, chmod(later.c_str(), 0755)); // the same file (time and size), now a program
    EXPECT_TRUE(first.Dialect().IsGnu()) << "the same context asks again";
    corvane::CvsDriver second(later);
    second.workingDirectory = temp.path();
    EXPECT_TRUE(second.Dialect().IsGnu());
    EXPECT_EQ("1.11.23", second.Dialect().version);
}

} // namespace
