// The first quick diff of a file in modules of 2,000, 20,000 and 200,000 files (or the counts given),
// against fetching that one file's revision with the client itself ("cvs -q update -p -r 1.1 file",
// started directly in the working copy, no shell, its output to /dev/null), and the later diffs of the same
// file (goal: the first diff at most 3x the client's fetch, whatever the module's size).
//
// Usage: first_diff_bench <cache-folder> [runs] [file counts...]
// Each module is written straight into a repository as RCS files, and its working copy straight onto
// disk (files, CVS/Entries, Repository, Root), so that 200,000 files take seconds rather than the
// client's import and checkout. Both are kept in <cache-folder> for later runs. Each figure is the
// median of `runs` (default 15); each first diff removes the copies first, as a new IDE session
// (open) does, and asks about another file.
#include "context/library.h"
#include "context/provider_context.h"
#include "provider/exports.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFilesPerFolder = 50;
constexpr const char* kModule = "bench";
constexpr const char* kEntryTime = "Mon Jan  1 00:00:00 2024";
constexpr std::time_t kEntrySeconds = 1704067200;

std::string FolderName(int f) {
    char name[16];
    std::snprintf(name, sizeof name, "D%04d", f);
    return name;
}

std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "File%04d.cpp", i);
    return name;
}

std::string Text(int f, int i) {
    return "// " + FolderName(f) + "/" + FileName(i) + "\nint value" + std::to_string(i) + " = " +
           std::to_string(f) + ";\n";
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The repository and the working copy of a module of `files` files, unless the cache has them.
void Prepare(const std::string& root, const std::string& repository, const std::string& work, int files) {
    if (fs::exists(root + "/ready")) return;
    fs::remove_all(root);
    fs::create_directories(repository + "/CVSROOT");
    fs::create_directories(work + "/CVS");
    const int folders = files / kFilesPerFolder;
    std::string topEntries;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = FolderName(f);
        const std::string rcs = repository + "/" + kModule + "/" + folder;
        const std::string local = work + "/" + folder;
        fs::create_directories(rcs);
        fs::create_directories(local + "/CVS");
        std::string entries;
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string text = Text(f, i);
            Write(rcs + "/" + FileName(i) + ",v",
                  "head\t1.1;\naccess;\nsymbols;\nlocks; strict;\ncomment\t@// "
                  "@;\n\n\n1.1\ndate\t2024.01.01.00.00.00;"
                  "\tauthor bench;\tstate "
                  "Exp;\nbranches;\nnext\t;\n\n\ndesc\n@@\n\n\n1.1\nlog\n@initial\n@\ntext\n@" +
                      text + "@\n");
            const std::string path = local + "/" + FileName(i);
            Write(path, text);
            const struct utimbuf times = {kEntrySeconds, kEntrySeconds};
            utime(path.c_str(), &times);
            entries += "/" + FileName(i) + "/1.1/" + kEntryTime + "//\n";
        }
        Write(local + "/CVS/Entries", entries + "D\n");
        Write(local + "/CVS/Repository", std::string(kModule) + "/" + folder + "\n");
        Write(local + "/CVS/Root", repository + "\n");
        topEntries += "D/" + folder + "////\n";
    }
    Write(work + "/CVS/Entries", topEntries);
    Write(work + "/CVS/Repository", std::string(kModule) + "\n");
    Write(work + "/CVS/Root", repository + "\n");
    Write(root + "/ready", "ok\n");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The client's own fetch of one revision, its output to /dev/null; its exit status.
int ClientFetch(const std::string& cvs, const std::string& repository, const std::string& work,
                const std::string& relative) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    std::vector<std::string> args = {cvs, "-q", "-d", repository, "update", "-p", "-r", "1.1", relative};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, cvs.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <cache-folder> [runs] [file counts...]\n", argv[0]);
        return 2;
    }
    const std::string cache = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    std::vector<int> counts;
    for (int i = 3; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {2000, 20000, 200000};
    const char* client = std::getenv("CVS_CLIENT");
    const std::string cvs = client != nullptr ? client : "/usr/bin/cvs";

    corvane::UseLibraryFolder(cache + "/provider/");
    fs::create_directories(cache + "/provider/temp");
    std::printf("%9s %12s %12s %8s %12s  %s\n", "files", "first diff", "cvs update -p", "ratio", "later diff",
                "(medians in ms; goal: ratio at most 3)");
    for (const int files : counts) {
        const std::string root = cache + "/m" + std::to_string(files);
        const std::string repository = root + "/repository";
        const std::string work = root + "/work";
        const auto prepareStart = Clock::now();
        Prepare(root, repository, work, files);
        const double prepared = Milliseconds(prepareStart);

        void* context = nullptr;
        char name[SCC_NAME_SIZE];
        LONG caps = 0, commentLength = 0;
        SccInitialize(&context, nullptr, "bench", name, &caps, nullptr, nullptr, &commentLength);
        corvane::ProviderContext& c = *corvane::ContextOf(context);
        c.cvsExecutable = cvs;
        c.cvsRoot = repository;
        c.projectName = kModule;
        c.localProjectPath = work + "/";
        c.workingDirectory = work + "/";

        const int folders = files / kFilesPerFolder;
        std::vector<double> first, fetch, later;
        SCCRTN answer = SCC_OK;
        for (int r = 0; r <= runs; ++r) { // run 0 warms up
            const int f = (folders / 2 + r * 7) % folders;
            const std::string relative = FolderName(f) + "/" + FileName(r % kFilesPerFolder);
            const std::string path = work + "/" + relative;
            fs::remove_all(work + "/CVS/corvane.tmp");
            auto start = Clock::now();
            answer |= SccDiff(context, nullptr, path.c_str(), SCC_DIFF_QD_CONTENTS, nullptr);
            const double firstMs = Milliseconds(start);
            start = Clock::now();
            answer |= SccDiff(context, nullptr, path.c_str(), SCC_DIFF_QD_CONTENTS, nullptr);
            const double laterMs = Milliseconds(start);
            start = Clock::now();
            const int status = ClientFetch(cvs, repository, work, relative);
            const double fetchMs = Milliseconds(start);
            if (status != 0) std::fprintf(stderr, "the client's fetch of %s failed\n", relative.c_str());
            if (r == 0) continue;
            first.push_back(firstMs);
            later.push_back(laterMs);
            fetch.push_back(fetchMs);
        }
        SccUninitialize(context);
        std::printf("%9d %12.2f %12.2f %8.2f %12.3f  (answers %s; module written in %.0f ms)\n", files,
                    Median(first), Median(fetch), Median(first) / Median(fetch), Median(later),
                    answer == SCC_OK ? "all SCC_OK" : "NOT all SCC_OK", prepared);
        std::fflush(stdout);
    }
    return 0;
}
