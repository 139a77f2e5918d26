// Files and folders in the Windows model, on real files of a temporary folder.
#include "platform/files.h"

#include "fixtures/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

using platform::kAttrDirectory;
using platform::kAttrHidden;
using platform::kAttrNormal;
using platform::kAttrReadOnly;

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string DosAttribute(const std::string& path) {
    char data[64];
    const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", data, sizeof data);
    return n < 0 ? std::string("<none>") : std::string(data, static_cast<std::size_t>(n));
}

bool SetDosAttribute(const std::string& path, const std::string& value) {
    return setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

class FilesTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& name, const std::string& text = "hello") {
        const std::string path = folder_.Sub(name);
        EXPECT_TRUE(WriteWholeFile(path, text));
        return path;
    }
    std::string MakeFolder(const std::string& name) {
        const std::string path = folder_.Sub(name);
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        return path;
    }
    // User extended attributes may be missing on the file system of the temporary folder.
    bool XattrsWork() {
        const std::string probe = Make("probe");
        const bool ok = SetDosAttribute(probe, "0x0");
        unlink(probe.c_str());
        return ok;
    }
    std::vector<platform::FoundFile> Search(const std::string& pattern) {
        std::vector<platform::FoundFile> all;
        platform::FileSearch search(pattern);
        platform::FoundFile found;
        while (search.Next(found))
            all.push_back(found);
        EXPECT_FALSE(search.Next(found)) << "an ended search stays ended";
        return all;
    }
    std::set<std::string> Names(const std::string& pattern) {
        std::set<std::string> names;
        for (const auto& f : Search(pattern))
            names.insert(f.name);
        return names;
    }

    TempFolder folder_;
};

TEST_F(FilesTest, ReadOnlyIsTheAbsenceOfEveryWriteBit) {
    const std::string file = Make("a.txt");
    const std::string dir = MakeFolder("sub");
    struct {
        mode_t mode;
        std::uint32_t file;
        std::uint32_t dir;
    } const cases[] = {
        {0644, kAttrNormal, kAttrDirectory}, {0444, kAttrReadOnly, kAttrDirectory | kAttrReadOnly},
        {0200, kAttrNormal, kAttrDirectory}, {0464, kAttrNormal, kAttrDirectory},
        {0446, kAttrNormal, kAttrDirectory}, {0555, kAttrReadOnly, kAttrDirectory | kAttrReadOnly},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.mode | 0100), 0);
        EXPECT_EQ(platform::GetAttributes(file), c.file) << std::oct << c.mode;
        EXPECT_EQ(platform::GetAttributes(dir), c.dir) << std::oct << c.mode;
    }
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(platform::GetAttributes(folder_.Sub("missing")), platform::kInvalidAttributes);
}

TEST_F(FilesTest, NameWithLeadingDotIsHidden) {
    EXPECT_EQ(platform::GetAttributes(Make(".cvsignore")), kAttrHidden);
    EXPECT_EQ(platform::GetAttributes(MakeFolder(".svn")), kAttrHidden | kAttrDirectory);
    EXPECT_EQ(platform::GetAttributes(folder_.Sub(".svn/")), kAttrHidden | kAttrDirectory);
    EXPECT_EQ(platform::GetAttributes(Make("a.b")), kAttrNormal);
    EXPECT_EQ(platform::GetAttributes(folder_.path() + "/."), kAttrDirectory) << "'.' itself is not hidden";
}

TEST_F(FilesTest, HiddenIsReadFromTheDosAttribute) {
    if (!XattrsWork()) GTEST_SKIP() << "no user extended attributes on " << folder_.path();
    struct {
        std::string value;
        bool directory;
        std::uint32_t expected;
    } const cases[] = {
        {"0x2", false, kAttrHidden},
        {std::string("0x2\0", 4), false, kAttrHidden},
        {"0x22", false, kAttrHidden},
        {"0X6", false, kAttrHidden},
        {std::string("0x12\0", 5), true, kAttrHidden | kAttrDirectory},
        {"0x10", true, kAttrDirectory},
        {"0x20", false, kAttrNormal},
        {"0x", false, kAttrNormal},
        {"2", false, kAttrNormal},
        {"0x2g", false, kAttrNormal},
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string name = "e" + std::to_string(i++);
        const std::string path = c.directory ? MakeFolder(name) : Make(name);
        ASSERT_TRUE(SetDosAttribute(path, c.value));
        EXPECT_EQ(platform::GetAttributes(path), c.expected) << "value " << c.value;
    }
}

TEST_F(FilesTest, SetReadOnlyClearsAllWriteBitsAndClearingGivesTheOwnersBack) {
    const std::string file = Make("a.txt");
    ASSERT_EQ(chmod(file.c_str(), 0666), 0);
    ASSERT_TRUE(platform::SetAttributes(file, kAttrReadOnly));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(platform::GetAttributes(file), kAttrReadOnly);
    ASSERT_TRUE(platform::SetAttributes(file, kAttrReadOnly)) << "setting it again changes nothing";
    EXPECT_EQ(ModeOf(file), 0444u);
    ASSERT_TRUE(platform::SetAttributes(file, kAttrNormal));
    EXPECT_EQ(ModeOf(file), 0644u);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(platform::SetAttributes(file, 0));
    EXPECT_EQ(ModeOf(file), 0664u) << "a writable file keeps its mode";
    ASSERT_TRUE(platform::SetAttributes(file, kAttrReadOnly | kAttrDirectory)) << "other bits are ignored";
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_FALSE(platform::SetAttributes(folder_.Sub("missing"), 0));
}

TEST_F(FilesTest, SetHiddenWritesTheDosAttributeAsWineDoes) {
    if (!XattrsWork()) GTEST_SKIP() << "no user extended attributes on " << folder_.path();
    const std::string file = Make("a.txt");
    ASSERT_TRUE(platform::SetAttributes(file, kAttrHidden | kAttrReadOnly));
    EXPECT_EQ(DosAttribute(file), "0x2");
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(platform::GetAttributes(file), kAttrHidden | kAttrReadOnly);
    ASSERT_TRUE(platform::SetAttributes(file, 0));
    EXPECT_EQ(DosAttribute(file), "<none>") << "an empty attribute word is removed";
    EXPECT_EQ(platform::GetAttributes(file), kAttrNormal);

    const std::string dir = MakeFolder("CVS");
    ASSERT_TRUE(platform::SetAttributes(dir, kAttrHidden));
    EXPECT_EQ(platform::GetAttributes(dir), kAttrHidden | kAttrDirectory);

    // Other DOS bits (system 0x4, archive 0x20) survive a change of the hidden bit.
    const std::string other = Make("b.txt");
    ASSERT_TRUE(SetDosAttribute(other, std::string("0x26\0", 5)));
    ASSERT_TRUE(platform::SetAttributes(other, 0));
    EXPECT_EQ(DosAttribute(other), "0x24");
    ASSERT_TRUE(platform::SetAttributes(other, kAttrHidden));
    EXPECT_EQ(DosAttribute(other), "0x26");
}

TEST_F(FilesTest, SearchMatchesWildcardsAsWindowsDoes) {
    Make("a.txt");
    Make("b.txt");
    Make("c.cpp");
    Make("Makefile");
    MakeFolder("sub");
    const std::string base = folder_.path() + "/";
    using Set = std::set<std::string>;
    EXPECT_EQ(Names(base + "*"), (Set{".", "..", "a.txt", "b.txt", "c.cpp", "Makefile", "sub"}));
    EXPECT_EQ(Names(base + "*.*"), Names(base + "*")) << "*.* is every name, with a dot or not";
    EXPECT_EQ(Names(base + "*.txt"), (Set{"a.txt", "b.txt"}));
    EXPECT_EQ(Names(base + "?.cpp"), (Set{"c.cpp"}));
    EXPECT_EQ(Names(base + "*a*e*"), (Set{"Makefile"}));
    EXPECT_EQ(Names(base + "??"), (Set{".."}));
    EXPECT_EQ(Names(base + "*.TXT"), Set{}) << "names compare case-sensitively, as the file system does";
    EXPECT_EQ(Names(base + "nothing*"), Set{});
    EXPECT_EQ(Names(folder_.Sub("missing") + "/*"), Set{});
    EXPECT_EQ(Names(base), Set{}) << "an empty name matches nothing";
}

TEST_F(FilesTest, SearchReportsAttributesAndSize) {
    Make("a.txt", "12345");
    const std::string ro = Make("ro.txt", "");
    ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
    MakeFolder("sub");
    Make("sub/inner", "123456789");
    for (const auto& f : Search(folder_.path() + "/*")) {
        if (f.name == "a.txt") {
            EXPECT_EQ(f.attributes, kAttrNormal);
            EXPECT_EQ(f.size, 5u);
        } else if (f.name == "ro.txt") {
            EXPECT_EQ(f.attributes, kAttrReadOnly);
        } else {
            EXPECT_TRUE(f.attributes & kAttrDirectory) << f.name;
            EXPECT_EQ(f.size, 0u) << f.name;
        }
    }
}

TEST_F(FilesTest, SearchWithoutWildcardsFindsThatOneEntry) {
    Make("a.txt", "12345");
    Make("a.txt2");
    Make("x[1].h");
    const auto found = Search(folder_.Sub("a.txt"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "a.txt");
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_EQ(found[0].attributes, kAttrNormal);
    EXPECT_EQ(Search(folder_.Sub("x[1].h")).size(), 1u);
    EXPECT_TRUE(Search(folder_.Sub("A.TXT")).empty());
    EXPECT_TRUE(Search(folder_.Sub("missing")).empty());

    // A relative pattern without a folder is looked up in the current folder.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    EXPECT_EQ(Search("a.txt").size(), 1u);
    EXPECT_EQ(Names("*.txt"), (std::set<std::string>{"a.txt"}));
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(FilesTest, SearchFindsADanglingLink) {
    const std::string link = folder_.Sub("dangling");
    ASSERT_EQ(symlink("nowhere", link.c_str()), 0);
    EXPECT_EQ(Names(folder_.path() + "/dang*"), (std::set<std::string>{"dangling"}));
    EXPECT_EQ(Search(link).size(), 1u);
}

TEST_F(FilesTest, SearchClosesItsListingWhenDestroyedEarly) {
    for (int i = 0; i < 5; ++i)
        Make("f" + std::to_string(i));
    const int before = CountOpenDescriptors();
    {
        platform::FileSearch search(folder_.path() + "/*");
        platform::FoundFile found;
        ASSERT_TRUE(search.Next(found));
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
    }
    EXPECT_EQ(CountOpenDescriptors(), before);
    Search(folder_.path() + "/*");
    EXPECT_EQ(CountOpenDescriptors(), before);
}

// Sets TZ for the length of a test, so that a local-time conversion would show.
class LocalZone {
  public:
    explicit LocalZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    bool had_ = false;
    std::string old_;
};

TEST_F(FilesTest, LastWriteTimeIsUtc) {
    LocalZone zone("EST5EDT");
    const std::string file = Make("a.txt", "abc");
    struct tm when = {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2; // March
    when.tm_mday = 4;
    when.tm_hour = 23;
    when.tm_min = 6;
    when.tm_sec = 7;
    const time_t seconds = timegm(&when);
    const struct utimbuf times = {seconds, seconds};
    ASSERT_EQ(utime(file.c_str(), &times), 0);

    const auto check = [](const platform::SystemTime& t, const char* where) {
        EXPECT_EQ(t.year, 2021) << where;
        EXPECT_EQ(t.month, 3) << where;
        EXPECT_EQ(t.day, 4) << where;
        EXPECT_EQ(t.dayOfWeek, 4) << where << " (Thursday)";
        EXPECT_EQ(t.hour, 23) << where;
        EXPECT_EQ(t.minute, 6) << where;
        EXPECT_EQ(t.second, 7) << where;
        EXPECT_EQ(t.milliseconds, 0) << where;
    };
    const auto found = Search(file);
    ASSERT_EQ(found.size(), 1u);
    check(found[0].lastWrite, "search");
    const auto listed = Search(folder_.path() + "/*.txt");
    ASSERT_EQ(listed.size(), 1u);
    check(listed[0].lastWrite, "listing");
    platform::FileState state;
    ASSERT_TRUE(platform::QueryFileState(file, state));
    check(state.lastWrite, "state");
}

TEST_F(FilesTest, QueryFileStateTellsExistenceKindAccessAndSize) {
    const std::string file = Make("a.txt", "12345");
    platform::FileState state;
    ASSERT_TRUE(platform::QueryFileState(file, state));
    EXPECT_TRUE(state.exists);
    EXPECT_FALSE(state.directory);
    EXPECT_FALSE(state.readOnly);
    EXPECT_EQ(state.size, 5u);

    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ASSERT_TRUE(platform::QueryFileState(file, state));
    EXPECT_TRUE(state.readOnly);

    ASSERT_TRUE(platform::QueryFileState(MakeFolder("sub"), state));
    EXPECT_TRUE(state.directory);

    state.exists = true;
    EXPECT_FALSE(platform::QueryFileState(folder_.Sub("missing"), state));
    EXPECT_FALSE(state.exists);
}

TEST_F(FilesTest, DeleteRemovesALinkAndNeverItsTarget) {
    const std::string target = Make("target.txt", "keep");
    const std::string dir = MakeFolder("dir");
    Make("dir/inner", "keep too");
    const std::string fileLink = folder_.Sub("file-link");
    const std::string dirLink = folder_.Sub("dir-link");
    ASSERT_EQ(symlink(target.c_str(), fileLink.c_str()), 0);
    ASSERT_EQ(symlink(dir.c_str(), dirLink.c_str()), 0);
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);

    EXPECT_TRUE(platform::DeleteFileAt(fileLink)) << "a link to a read-only file is still just a link";
    EXPECT_TRUE(platform::DeleteFileAt(dirLink));
    EXPECT_FALSE(platform::IsLink(fileLink));
    EXPECT_FALSE(platform::IsLink(dirLink));
    EXPECT_EQ(ReadWholeFile(target), "keep");
    EXPECT_EQ(ReadWholeFile(folder_.Sub("dir/inner")), "keep too");
}

TEST_F(FilesTest, DeleteRefusesFoldersAndReadOnlyFiles) {
    const std::string dir = MakeFolder("dir");
    EXPECT_FALSE(platform::DeleteFileAt(dir));
    EXPECT_NE(platform::GetAttributes(dir), platform::kInvalidAttributes);

    // As DeleteFileA: the read-only attribute has to be cleared before the file can go.
    const std::string file = Make("ro.txt");
    ASSERT_TRUE(platform::SetAttributes(file, kAttrReadOnly));
    EXPECT_FALSE(platform::DeleteFileAt(file));
    EXPECT_EQ(ReadWholeFile(file), "hello");
    ASSERT_TRUE(platform::SetAttributes(file, 0));
    EXPECT_TRUE(platform::DeleteFileAt(file));
    EXPECT_EQ(platform::GetAttributes(file), platform::kInvalidAttributes);
    EXPECT_FALSE(platform::DeleteFileAt(file));
}

// The cheaper forms the batches use give the same answers as the general calls they stand in for.
TEST_F(FilesTest, SetReadOnlyChangesOnlyTheWriteBitsAndNeverFollowsALink) {
    if (!XattrsWork()) GTEST_SKIP() << "no user extended attributes on " << folder_.path();
    const std::string file = Make("a.txt");
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(platform::SetAttributes(file, kAttrHidden));
    ASSERT_TRUE(platform::SetReadOnly(file, true));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(platform::GetAttributes(file), kAttrReadOnly | kAttrHidden) << "hidden stays";
    ASSERT_TRUE(platform::SetReadOnly(file, true));
    EXPECT_EQ(ModeOf(file), 0444u);
    ASSERT_TRUE(platform::SetReadOnly(file, false));
    EXPECT_EQ(ModeOf(file), 0644u) << "clearing gives the owner's write bit back, as SetAttributes";
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    ASSERT_TRUE(platform::SetReadOnly(file, false));
    EXPECT_EQ(ModeOf(file), 0664u) << "a writable file keeps its mode";

    const std::string link = folder_.Sub("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    EXPECT_FALSE(platform::SetReadOnly(link, true));
    EXPECT_EQ(ModeOf(file), 0664u) << "the target of a link is not touched";
    EXPECT_FALSE(platform::SetReadOnly(folder_.Sub("missing"), true));
}

TEST_F(FilesTest, DeleteOwnFileTakesAReadOnlyFileButNeverAFolderOrALinksTarget) {
    const std::string file = Make("ro.txt");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(platform::DeleteOwnFile(file));
    EXPECT_FALSE(platform::PathTaken(file));
    EXPECT_FALSE(platform::DeleteOwnFile(file));

    const std::string dir = MakeFolder("dir");
    EXPECT_FALSE(platform::DeleteOwnFile(dir));
    EXPECT_TRUE(platform::PathTaken(dir));

    const std::string target = Make("target.txt", "keep");
    const std::string link = folder_.Sub("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_TRUE(platform::DeleteOwnFile(link));
    EXPECT_FALSE(platform::IsLink(link));
    EXPECT_EQ(ReadWholeFile(target), "keep");
}

TEST_F(FilesTest, PathTakenCountsALinkAsItself) {
    const std::string dangling = folder_.Sub("dangling");
    ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
    EXPECT_TRUE(platform::PathTaken(dangling));
    EXPECT_TRUE(platform::PathTaken(Make("a.txt")));
    EXPECT_TRUE(platform::PathTaken(folder_.path()));
    EXPECT_FALSE(platform::PathTaken(folder_.Sub("missing")));
    EXPECT_FALSE(platform::PathTaken(folder_.Sub("a.txt/below")));
}

TEST_F(FilesTest, SubfolderNamesListsRealFoldersOnly) {
    MakeFolder("one");
    MakeFolder("CVS");
    MakeFolder(".dotted");
    Make("file.txt");
    ASSERT_EQ(symlink(folder_.Sub("one").c_str(), folder_.Sub("link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", folder_.Sub("dangling").c_str()), 0);
    std::vector<std::string> names = platform::SubfolderNames(folder_.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".dotted", "CVS", "one"}));
    EXPECT_TRUE(platform::SubfolderNames(folder_.Sub("missing")).empty());
    EXPECT_TRUE(platform::SubfolderNames(folder_.Sub("file.txt")).empty());
}

TEST_F(FilesTest, MoveRefusesAnExistingDestination) {
    const std::string from = Make("from.txt", "new");
    const std::string to = Make("to.txt", "old");
    EXPECT_FALSE(platform::MoveFileTo(from, to));
    EXPECT_EQ(ReadWholeFile(from), "new");
    EXPECT_EQ(ReadWholeFile(to), "old");

    const std::string dir = MakeFolder("dir");
    EXPECT_FALSE(platform::MoveFileTo(from, dir));
    EXPECT_EQ(ReadWholeFile(from), "new");

    ASSERT_EQ(unlink(to.c_str()), 0);
    EXPECT_TRUE(platform::MoveFileTo(from, to));
    EXPECT_EQ(ReadWholeFile(to), "new");
    EXPECT_EQ(platform::GetAttributes(from), platform::kInvalidAttributes);

    Make("dir/inner", "x");
    EXPECT_TRUE(platform::MoveFileTo(dir, folder_.Sub("moved"))) << "folders move too";
    EXPECT_EQ(ReadWholeFile(folder_.Sub("moved/inner")), "x");
    EXPECT_FALSE(platform::MoveFileTo(folder_.Sub("missing"), folder_.Sub("other")));
}

TEST_F(FilesTest, MoveCarriesAFileToAnotherFileSystem) {
    struct stat here, shm;
    if (stat(folder_.path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    char pattern[] = "/dev/shm/corvane-move-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    unlink(pattern);
    const std::string from = Make("from.txt", "content");
    ASSERT_EQ(chmod(from.c_str(), 0444), 0);
    ASSERT_TRUE(platform::MoveFileTo(from, pattern));
    EXPECT_EQ(ReadWholeFile(pattern), "content");
    EXPECT_EQ(ModeOf(pattern), 0444u);
    EXPECT_EQ(platform::GetAttributes(from), platform::kInvalidAttributes);
    unlink(pattern);
}

TEST_F(FilesTest, FoldersAreCreatedAndRemovedWhenEmpty) {
    const std::string dir = folder_.Sub("new");
    EXPECT_TRUE(platform::CreateFolder(dir));
    EXPECT_FALSE(platform::CreateFolder(dir));
    EXPECT_EQ(platform::GetAttributes(dir), kAttrDirectory);
    EXPECT_FALSE(platform::CreateFolder(folder_.Sub("no/such")));
    Make("new/inner");
    EXPECT_FALSE(platform::RemoveFolder(dir));
    ASSERT_EQ(unlink(folder_.Sub("new/inner").c_str()), 0);
    EXPECT_TRUE(platform::RemoveFolder(dir));
    EXPECT_EQ(platform::GetAttributes(dir), platform::kInvalidAttributes);
}

TEST_F(FilesTest, IsLinkIsTrueOnlyForLinks) {
    const std::string file = Make("a.txt");
    const std::string link = folder_.Sub("link");
    const std::string dangling = folder_.Sub("dangling");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dangling.c_str()), 0);
    EXPECT_TRUE(platform::IsLink(link));
    EXPECT_TRUE(platform::IsLink(dangling));
    EXPECT_FALSE(platform::IsLink(file));
    EXPECT_FALSE(platform::IsLink(folder_.path()));
    EXPECT_FALSE(platform::IsLink(folder_.Sub("missing")));
    EXPECT_EQ(platform::GetAttributes(link), kAttrNormal) << "attributes are those of the target";
}

TEST_F(FilesTest, CurrentFolderHasNoTrailingSeparator) {
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    EXPECT_EQ(platform::CurrentFolder(), previous);
    char* real = realpath(folder_.path().c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(chdir(real), 0);
    EXPECT_EQ(platform::CurrentFolder(), real);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(platform::CurrentFolder(), "/");
    ASSERT_EQ(chdir(previous), 0);
    std::free(real);
}

TEST_F(FilesTest, LibraryPathIsTheFullPathOfTheObjectHoldingTheCore) {
    // The core is linked into this test program, so that is the object the path names.
    char* self = realpath("/proc/self/exe", nullptr);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(platform::LibraryPath(), self);
    std::free(self);
}

TEST_F(FilesTest, ReadOnlyFileReadsTheWholeFile) {
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += static_cast<char>('a' + i % 26);
    const std::string path = Make("Entries", content);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const int before = CountOpenDescriptors();
    {
        platform::ReadOnlyFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_TRUE(file.Open(path)) << "opening again replaces the old handle";
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
        std::uint64_t size = 0;
        ASSERT_TRUE(file.Size(size));
        EXPECT_EQ(size, content.size());
        std::string got(content.size() + 10, '\0');
        std::size_t n = 0;
        ASSERT_TRUE(file.Read(&got[0], 100, n));
        EXPECT_EQ(n, 100u);
        std::size_t rest = 0;
        ASSERT_TRUE(file.Read(&got[100], got.size() - 100, rest));
        EXPECT_EQ(n + rest, content.size());
        got.resize(n + rest);
        EXPECT_EQ(got, content);
        ASSERT_TRUE(file.Read(&got[0], 10, n));
        EXPECT_EQ(n, 0u) << "at the end";
        file.Close();
        EXPECT_EQ(CountOpenDescriptors(), before);
        EXPECT_FALSE(file.Size(size));
        EXPECT_FALSE(file.Read(&got[0], 1, n));
        ASSERT_TRUE(file.Open(path));
    }
    EXPECT_EQ(CountOpenDescriptors(), before) << "the destructor closes";

    platform::ReadOnlyFile file;
    EXPECT_FALSE(file.Open(folder_.Sub("missing")));
    EXPECT_FALSE(file.Open(folder_.path())) << "a folder is not a file";
    EXPECT_EQ(CountOpenDescriptors(), before);
}

} // namespace
