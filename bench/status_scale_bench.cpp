// Status at scale: one SccQueryInfo call for every file of working copies of 20,000 files in 400 folders
// and 200,000 files in 4,000 folders (or the counts given, 50 files a folder), against the floor (every
// CVS/Entries read once with one read of its whole size, every file stat-ed once, done here), and the
// memory of the call (goals: at most 1.15x the floor, under 64 MiB for the call, the cost per file the
// same at both sizes).
//
// Usage: status_scale_bench [cache-folder] [runs] [file counts...]
// Each working copy is written straight onto disk (files, CVS/Entries, Repository, Root; every 97th
// file edited after), no client runs, and it is kept in the cache folder (default
// /tmp/corvane-status-scale) for later runs. The times are medians of `runs` (default 9) rounds after
// one warm-up round; a round runs the query and the floor in turn, so both read from the page cache.
// The memory is the growth of the peak resident size over the call, in a fresh process forked for
// it: the peak is reset to the current resident size (writing 5 to /proc/self/clear_refs) once the
// IDE's list of names is built, and VmHWM of /proc/self/status is read before and after the one call.
#include "bench_support.h"

#include "context/provider_context.h"
#include "provider/exports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kPerFolder = 50;

struct Module {
    std::string root;
    std::vector<std::string> paths;
    std::vector<std::string> entriesFiles;
};

Module Prepare(const std::string& cache, int files, double& preparedMs) {
    Module module;
    module.root = cache + "/wc" + std::to_string(files);
    const int folders = files / kPerFolder;
    const auto start = Clock::now();
    if (!fs::exists(module.root + "/ready")) {
        fs::remove_all(module.root);
        WriteModule(module.root + "/work", std::string(), folders, kPerFolder, false);
        Write(module.root + "/ready", "ok\n");
    }
    module.root += "/work";
    module.entriesFiles.push_back(module.root + "/CVS/Entries");
    int n = 0;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = module.root + "/" + FolderName(f);
        module.entriesFiles.push_back(folder + "/CVS/Entries");
        for (int i = 0; i < kPerFolder; ++i) {
            module.paths.push_back(folder + "/" + FileName(i));
            if (++n % 97 == 0) SetTimes(module.paths.back(), kEntrySeconds + 60); // edited
        }
    }
    preparedMs = Milliseconds(start);
    return module;
}

SCCRTN Query(corvane::ProviderContext& context, const std::vector<LPCSTR>& names,
             std::vector<LONG>& statuses) {
    return SccQueryInfo(&context, static_cast<LONG>(names.size()), const_cast<LPCSTR*>(names.data()),
                        statuses.data());
}

// The growth of the peak resident size over one call, in KiB, measured in a forked process; -1 when
// it could not be measured.
long CallMemory(const Module& module) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<LPCSTR> names;
        for (const std::string& p : module.paths)
            names.push_back(p.c_str());
        std::vector<LONG> statuses(names.size(), -1);
        corvane::ProviderContext context("cvs");
        context.workingDirectory = module.root + "/";
        long growth = -1;
        if (ResetPeak()) {
            const long before = StatusKilobytes("VmHWM");
            const SCCRTN result = Query(context, names, statuses);
            const long after = StatusKilobytes("VmHWM");
            if (result == SCC_OK) growth = after - before;
        }
        (void)!write(fds[1], &growth, sizeof growth);
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != static_cast<ssize_t>(sizeof growth)) growth = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return growth;
}

struct Figures {
    std::size_t files = 0, folders = 0;
    double query = 0, floor = 0, prepared = 0;
    long memory = -1;
    std::map<LONG, int> histogram;
};

Figures Measure(const std::string& cache, int files, int runs) {
    Figures figures;
    const Module module = Prepare(cache, files, figures.prepared);
    figures.files = module.paths.size();
    figures.folders = module.entriesFiles.size() - 1;
    figures.memory = CallMemory(module);

    std::vector<LPCSTR> names;
    for (const std::string& p : module.paths)
        names.push_back(p.c_str());
    std::vector<LONG> statuses(names.size(), -1);
    corvane::ProviderContext context("cvs");
    context.workingDirectory = module.root + "/";

    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    std::size_t checksum = 0;
    auto floor = [&] {
        for (const std::string& file : module.entriesFiles) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat st;
            if (::fstat(fd, &st) == 0 && st.st_size < (1 << 20)) {
                const ssize_t got = ::read(fd, buffer.get(), static_cast<std::size_t>(st.st_size));
                if (got > 0) checksum += static_cast<std::size_t>(buffer[static_cast<std::size_t>(got) - 1]);
            }
            ::close(fd);
        }
        for (const std::string& p : module.paths) {
            struct stat st;
            if (::stat(p.c_str(), &st) == 0) checksum += static_cast<std::size_t>(st.st_mtime & 1);
        }
    };
    SCCRTN result = SCC_OK;
    auto query = [&] { result |= Query(context, names, statuses); };
    query();
    floor();
    std::vector<double> queryTimes, floorTimes;
    for (int r = 0; r < runs; ++r) {
        auto start = Clock::now();
        query();
        queryTimes.push_back(Milliseconds(start));
        start = Clock::now();
        floor();
        floorTimes.push_back(Milliseconds(start));
    }
    figures.query = Median(queryTimes);
    figures.floor = Median(floorTimes);
    for (const LONG s : statuses)
        ++figures.histogram[s];
    if (result != SCC_OK) std::fprintf(stderr, "SccQueryInfo did not answer SCC_OK\n");
    if (checksum == 1) std::fprintf(stderr, "(checksum)\n");
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    const std::string cache = argc > 1 ? argv[1] : "/tmp/corvane-status-scale";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    std::vector<int> counts;
    for (int i = 3; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {20000, 200000};
    fs::create_directories(cache);

    std::vector<Figures> all;
    for (const int files : counts)
        all.push_back(Measure(cache, files, runs));

    std::printf("%-34s", "files (folders)");
    for (const Figures& f : all)
        std::printf(" %18s", (std::to_string(f.files) + " (" + std::to_string(f.folders) + ")").c_str());
    std::printf("\n%-34s", "SccQueryInfo, ms (median)");
    for (const Figures& f : all)
        std::printf(" %18.2f", f.query);
    std::printf("\n%-34s", "floor, ms (median)");
    for (const Figures& f : all)
        std::printf(" %18.2f", f.floor);
    std::printf("\n%-34s", "query / floor (goal <= 1.15)");
    for (const Figures& f : all)
        std::printf(" %18.2f", f.query / f.floor);
    std::printf("\n%-34s", "query, us per file");
    for (const Figures& f : all)
        std::printf(" %18.3f", 1000.0 * f.query / static_cast<double>(f.files));
    std::printf("\n%-34s", "floor, us per file");
    for (const Figures& f : all)
        std::printf(" %18.3f", 1000.0 * f.floor / static_cast<double>(f.files));
    std::printf("\n%-34s", "peak resident growth, KiB (< 65536)");
    for (const Figures& f : all)
        std::printf(" %18ld", f.memory);
    std::printf("\n%-34s", "working copy ready in, ms");
    for (const Figures& f : all)
        std::printf(" %18.0f", f.prepared);
    std::printf("\n");
    if (all.size() > 1)
        std::printf("per-file cost, last size over first: query %.2f, floor %.2f (linear: 1.00)\n",
                    (all.back().query / static_cast<double>(all.back().files)) /
                        (all.front().query / static_cast<double>(all.front().files)),
                    (all.back().floor / static_cast<double>(all.back().files)) /
                        (all.front().floor / static_cast<double>(all.front().files)));
    for (const Figures& f : all) {
        std::printf("statuses of %zu:", f.files);
        for (const auto& entry : f.histogram)
            std::printf(" 0x%04x: %d", static_cast<unsigned>(entry.first), entry.second);
        std::printf("\n");
    }
    return 0;
}
