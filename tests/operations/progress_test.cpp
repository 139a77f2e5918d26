// What the IDE's output window shows while the client runs, with Debian's cvs as it is on a real
// repository: the runs that change files show each line of the client as an information line, the
// runs whose output is data (the log of the history, the copy the diff fetches) show none.
#include "operations_fixture.h"

#include <cstdio>

namespace corvanetest {
namespace {

class ProgressTest : public OperationsTest {
  protected:
    TestClient Client() const override { return TestClient::Gnu; }

    SCCRTN Get(const std::vector<std::string>& paths) {
        std::vector<LPCSTR> names = Names(paths);
        return NoLeak([&] {
            return SccGet(context_, Owner(), static_cast<LONG>(names.size()), names.data(), 0, nullptr);
        });
    }

    // The information lines of text-out so far; every line of any kind holds no line end.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < textOut_.texts.size(); ++i) {
            EXPECT_EQ(std::string::npos, textOut_.texts[i].find_first_of("\r\n")) << textOut_.texts[i];
            if (textOut_.types[i] == SCC_MSG_INFO) lines.push_back(textOut_.texts[i]);
        }
        return lines;
    }
};

TEST_F(ProgressTest, AGetOfManyFilesShowsAnUpdatedLineForEachAndTheDataRunsShowNone) {
    std::map<std::string, std::string> files;
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "d%d/f%03d.txt", i % 3, i);
        names.push_back(name);
        files[name] = "text of " + std::string(name) + "\n";
    }
    MakeProject(files);
    // Another user changes every file, so that the Get brings each of them.
    const std::string other = OtherCheckout(module_, "others");
    for (const std::string& name : names)
        WriteFile(other + "/" + name, "their text of " + name + "\n");
    ASSERT_EQ(0, Cvs(other, "commit -m theirs"));
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(Path(name));

    textOut_ = TextOutLog();
    ASSERT_EQ(SCC_OK, Get(paths));
    const std::vector<std::string> shown = InfoLines();
    for (const std::string& name : names)
        EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "U " + name)) << name;
    EXPECT_EQ(textOut_.texts.size(), shown.size()) << "a Get that succeeds shows no error or warning";
    // No file of the Get is one the client reports "lost".
    for (const std::string& line : shown)
        EXPECT_EQ(std::string::npos, line.find("was lost")) << line;

    // The history's log and the diff's fetched copy are data: nothing of them reaches text-out.
    textOut_ = TextOutLog();
    Context().output.Clear();
    ASSERT_EQ(SCC_OK, History({paths[0], paths[1]}));
    ASSERT_NE(std::string::npos, Context().output.Text().find("Working file: " + names[0]))
        << "the log ran and was captured";
    Edit(names[2], "changed\n");
    EXPECT_EQ(SCC_I_FILEDIFFERS, Diff(paths[2], SCC_DIFF_QD_CONTENTS));
    EXPECT_EQ(std::vector<std::string>{}, textOut_.texts);
}

} // namespace
} // namespace corvanetest
