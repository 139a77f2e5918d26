// A day-long session: 10,000 mixed operations (or the count given) in one context on a project of 2,000
// files (40 folders of 50), with the resident memory (VmRSS of /proc/self/status) and the open
// descriptors (/proc/self/fd) after the first 100 operations and at the end, and their difference in
// percent (goal: within 5%).
//
// Usage: session_bench [temp-folder] [operations]
// The repository and the working copy are written straight onto disk (default folder: a new one under
// /tmp). Every operation runs through the exports with Debian's cvs (/usr/bin/cvs, or CVS_CLIENT)
// itself; no fake client. The client waits for the clock to pass a second after it writes files, so
// the operations that run it are a small share. Of every 200 operations:
//   - 1 check-out of one file (a new one each time),
//   - 1 check-in of that file after an edit (every other 200), or a Get of one folder's 50 files,
//   - 10 quick diffs (contents) of one of 10 files that the session never changes (the first diff of
//     each fetches it with the client, the later ones compare with the copy already fetched),
//   - 188 status queries of all 2,000 files.
#include "bench_support.h"

#include "context/library.h"
#include "context/provider_context.h"
#include "provider/exports.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kFolders = 40;
constexpr int kPerFolder = 50;

struct Snapshot {
    long residentKiB = 0;
    int descriptors = 0;
};

Snapshot Take() {
    return Snapshot{StatusKilobytes("VmRSS"), OpenDescriptors()};
}

double Percent(double first, double last) {
    return first == 0 ? 0 : 100.0 * (last - first) / first;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = BenchFolder(argc, argv, "/tmp/corvane-session-XXXXXX");
    if (dir.empty()) return 2;
    const int total = argc > 2 ? std::max(100, std::atoi(argv[2])) : 10000;
    const char* client = std::getenv("CVS_CLIENT");
    const std::string cvs = client != nullptr ? client : "/usr/bin/cvs";

    const std::string repository = dir + "/repository", work = dir + "/work";
    fs::remove_all(repository);
    fs::remove_all(work);
    Run(cvs + " -d " + Quote(repository) + " init");
    WriteModule(work, repository, kFolders, kPerFolder, false);

    corvane::UseLibraryFolder(dir + "/provider/");
    fs::create_directories(dir + "/provider/temp");
    void* context = OpenProjectContext(cvs, repository, work);
    corvane::ProviderContext& c = *corvane::ContextOf(context);

    std::vector<std::string> paths;
    for (int f = 0; f < kFolders; ++f)
        for (int i = 0; i < kPerFolder; ++i)
            paths.push_back(work + "/" + FolderName(f) + "/" + FileName(i));
    std::vector<LPCSTR> all;
    for (const std::string& p : paths)
        all.push_back(p.c_str());
    std::vector<LONG> statuses(all.size());
    // The file of the j-th 200 that is checked out (never in the last folder, whose first 10 files
    // are the diffs'), and the folder the j-th 200 may get.
    auto changed = [&](int j) {
        return paths[static_cast<std::size_t>(j) * 13 % (paths.size() - kPerFolder)];
    };
    auto diffed = [&](int k) { return paths[paths.size() - kPerFolder + static_cast<std::size_t>(k % 10)]; };

    std::map<std::string, int> counts, failures;
    auto note = [&](const char* kind, SCCRTN answer) {
        ++counts[kind];
        if (answer != SCC_OK && failures[kind]++ == 0)
            std::fprintf(stderr, "first %s not SCC_OK (%d); the client said:\n%s\n", kind,
                         static_cast<int>(answer), c.output.Text().c_str());
    };
    Snapshot first;
    const auto start = Clock::now();
    double firstHundredMs = 0;
    for (int k = 0; k < total; ++k) {
        const int slot = k % 200, j = k / 200;
        if (slot == 0) {
            const std::string path = changed(j);
            LPCSTR file = path.c_str();
            note("check-out", SccCheckout(context, nullptr, 1, &file, "", 0, nullptr));
        } else if (slot == 100 && j % 2 == 0) {
            const std::string path = changed(j);
            Write(path, "// edited in round " + std::to_string(j) + "\n");
            LPSTR file = const_cast<LPSTR>(path.c_str());
            note("check-in", SccCheckin(context, nullptr, 1, &file, "session", 0, nullptr));
        } else if (slot == 100) {
            const std::size_t folder = static_cast<std::size_t>(j / 2 % (kFolders - 1));
            note("get", SccGet(context, nullptr, kPerFolder, all.data() + folder * kPerFolder, 0, nullptr));
        } else if (slot % 20 == 10) {
            note("diff", SccDiff(context, nullptr, diffed(k / 20).c_str(), SCC_DIFF_QD_CONTENTS, nullptr));
        } else {
            note("status", SccQueryInfo(context, static_cast<LONG>(all.size()), all.data(), statuses.data()));
        }
        if (k + 1 == 100) {
            first = Take();
            firstHundredMs = Milliseconds(start);
        }
    }
    const double elapsed = Milliseconds(start);
    const Snapshot last = Take();
    SccUninitialize(context);

    std::printf(
        "%d operations in one context on %zu files (%s), client %s, %.1f s in all (first 100: %.1f s)\n",
        total, paths.size(), dir.c_str(), cvs.c_str(), elapsed / 1000, firstHundredMs / 1000);
    for (const auto& entry : counts)
        std::printf("  %-10s %6d calls, %d not SCC_OK\n", entry.first.c_str(), entry.second,
                    failures[entry.first]);
    std::printf("%-28s %14s %14s %12s\n", "", "after 100", "at the end", "difference");
    std::printf("%-28s %14ld %14ld %11.2f%%\n", "resident memory (VmRSS, KiB)", first.residentKiB,
                last.residentKiB,
                Percent(static_cast<double>(first.residentKiB), static_cast<double>(last.residentKiB)));
    std::printf("%-28s %14d %14d %11.2f%%\n", "open descriptors", first.descriptors, last.descriptors,
                Percent(first.descriptors, last.descriptors));
    std::printf("(goal: each difference within 5%%)\n");
    return 0;
}
