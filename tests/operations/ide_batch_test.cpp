// Batches of the IDE through the exports: a question asked once for the batch and its answer reused
// (the check-in conflict's update offer, on every root kind and with each client), the repository
// listed once, and batches that do not nest.
#include "operations_fixture.h"

#include <algorithm>

namespace corvanetest {
namespace {

class IdeBatchFixture : public OperationsTest {
  protected:
    void TearDown() override {
        SccEndBatch(); // a failed test leaves no batch open for the next one on this thread
        OperationsTest::TearDown();
    }
};

class IdeBatchTest : public OnEveryRoot<IdeBatchFixture> {};
class IdeBatchLocalTest : public IdeBatchFixture {};

TEST_P(IdeBatchTest, TheUpdateOfferIsAskedOnceForTheBatch) {
    MakeProject({{"a.txt", "1\n2\n3\n"}, {"b.txt", "1\n2\n3\n"}});
    const std::string a = Path("a.txt"), b = Path("b.txt");
    ASSERT_EQ(SCC_OK, Checkout({a, b}));
    CommitAsOther("a.txt", "1 theirs\n2\n3\n");
    CommitAsOther("b.txt", "1 theirs\n2\n3\n");
    Edit("a.txt", "1\n2\n3 mine\n");
    Edit("b.txt", "1\n2\n3 mine\n");

    ASSERT_EQ(SCC_OK, SccBeginBatch());
    EXPECT_EQ(SCC_E_UNKNOWNERROR, SccBeginBatch()) << "batches do not nest";
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdOk);
    EXPECT_EQ(SCC_E_VERIFYMERGE, Checkin({a}, "mine"));
    // The second conflict takes the first one's answer: merged without a question.
    EXPECT_EQ(SCC_E_VERIFYMERGE, Checkin({b}, "mine"));
    EXPECT_EQ(1u, Boxes().size());
    EXPECT_EQ("1 theirs\n2\n3 mine\n", ReadFile(b));
    EXPECT_EQ(SCC_OK, SccEndBatch());
    EXPECT_EQ(SCC_E_UNKNOWNERROR, SccEndBatch()) << "an end without a begin";

    // Outside the batch every conflict asks again.
    CommitAsOther("a.txt", "1 theirs\n2 again\n3\n");
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdCancel);
    EXPECT_EQ(SCC_E_CHECKINCONFLICT, Checkin({a}, "mine again"));
    EXPECT_EQ(2u, Boxes().size());
}

TEST_F(IdeBatchLocalTest, TheRepositoryIsListedOnceForTheBatch) {
    MakeProject({{"a.txt", "one\n"}});
    UseFakeClient();
    fake_.Set("FAKE_CVS_OUTPUT", "work\nother\n");
    const auto listings = [&] {
        const std::vector<RecordedRun> runs = Runs();
        return std::count_if(runs.begin(), runs.end(), [&](const RecordedRun& run) {
            const std::vector<std::string> command = CommandOf(run);
            return !command.empty() && (command[0] == "ls" || command[0] == "rls");
        });
    };
    const auto selectProject = [&] {
        char user[SCC_USER_SIZE] = "tester", name[SCC_PRJPATH_SIZE] = "", local[SCC_MAX_PATH] = "",
             aux[SCC_PRJPATH_SIZE] = "";
        BOOL isNew = 0;
        // Nobody answers the Select a Project dialog here: it is shown, and the call ends.
        SccGetProjPath(context_, Owner(), user, name, local, aux, 1, &isNew);
    };
    ASSERT_EQ(SCC_OK, SccBeginBatch());
    selectProject();
    selectProject();
    EXPECT_EQ(1, listings());
    EXPECT_EQ(SCC_OK, SccEndBatch());
    selectProject();
    EXPECT_EQ(2, listings());
}

INSTANTIATE_TEST_SUITE_P(Roots, IdeBatchTest, EveryRoot(), RootParamName);

} // namespace
} // namespace corvanetest
