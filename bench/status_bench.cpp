// Status-query benchmark: a real working copy of 20,000 files in 400 folders (imported into a local
// repository and checked out by the real client), then the time of one SccQueryInfo call for all of its
// files, against
//   - the floor: a plain loop that reads every CVS/Entries once and stats every file once, and
//   - the client's own status: "cvs -n -q update" in the working copy.
//
// Usage: status_bench <cache-folder> [runs]
// The repository and the working copy are kept in <cache-folder>, so that a second run starts timing
// at once. Each figure is the median of `runs` runs (default 9; the client's of at most 3), after one
// warm-up run.
#include "context/provider_context.h"
#include "platform/files.h"
#include "provider/exports.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTopFolders = 20;
constexpr int kSubFolders = 19; // below each top folder: 20 + 20 * 19 = 400 folders
constexpr int kFilesPerFolder = 50;
constexpr const char* kModule = "bench";

using Clock = std::chrono::steady_clock;

std::string Quote(const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void Run(const std::string& command) {
    std::fprintf(stderr, "+ %s\n", command.c_str());
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(2);
    }
}

// The 400 folders of the module, relative to its root ("" is the root itself, which holds only the
// top folders), in the order the files are listed.
std::vector<std::string> Folders() {
    std::vector<std::string> folders;
    char name[64];
    for (int t = 0; t < kTopFolders; ++t) {
        std::snprintf(name, sizeof name, "Dir%02d", t);
        const std::string top = name;
        folders.push_back(top);
        for (int s = 0; s < kSubFolders; ++s) {
            std::snprintf(name, sizeof name, "/Sub%02d", s);
            folders.push_back(top + name);
        }
    }
    return folders;
}

std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "File%04d.cpp", i);
    return name;
}

// Makes the repository and the working copy unless the cache already holds them.
std::string PrepareWorkingCopy(const std::string& cache, const std::string& cvs) {
    const std::string repository = cache + "/repository";
    const std::string work = cache + "/work";
    const std::string root = work + "/" + kModule;
    const std::string ready = cache + "/ready";
    if (Exists(ready)) return root;

    Run("rm -rf " + Quote(repository) + " " + Quote(work) + " " + Quote(cache + "/source"));
    Run("mkdir -p " + Quote(cache + "/source") + " " + Quote(work));
    const std::string source = cache + "/source";
    for (const std::string& folder : Folders()) {
        Run("mkdir -p " + Quote(source + "/" + folder) + " >/dev/null");
        for (int i = 0; i < kFilesPerFolder; ++i) {
            std::ofstream out(source + "/" + folder + "/" + FileName(i), std::ios::binary);
            out << "// " << folder << "/" << FileName(i) << "\nint value" << i << " = " << i << ";\n";
        }
    }
    Run(cvs + " -d " + Quote(repository) + " init");
    Run("cd " + Quote(source) + " && " + cvs + " -Q -d " + Quote(repository) + " import -m initial " +
        kModule + " vendor start");
    Run("cd " + Quote(work) + " && " + cvs + " -Q -d " + Quote(repository) + " checkout " + kModule);
    // A few local edits, so that the client's status has something to report: every 97th file.
    int n = 0;
    for (const std::string& folder : Folders())
        for (int i = 0; i < kFilesPerFolder; ++i)
            if (++n % 97 == 0) {
                std::ofstream out(root + "/" + folder + "/" + FileName(i), std::ios::app);
                out << "// edited\n";
            }
    Run("rm -rf " + Quote(source));
    std::ofstream(ready) << "ok\n";
    return root;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of each body, median over `runs` rounds after one warm-up round. A round runs every
// body once, in turn.
std::vector<double> TimeTogether(int runs, const std::vector<std::function<void()>>& bodies) {
    for (const auto& body : bodies)
        body();
    std::vector<std::vector<double>> times(bodies.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const auto start = Clock::now();
            bodies[b]();
            times[b].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::vector<double> medians;
    for (const auto& t : times)
        medians.push_back(Median(t));
    return medians;
}

long PeakKilobytes(int who) {
    struct rusage usage;
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <cache-folder> [runs]\n", argv[0]);
        return 2;
    }
    std::string cache = argv[1];
    while (cache.size() > 1 && cache.back() == '/')
        cache.pop_back();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const char* cvsVariable = std::getenv("CVS_CLIENT");
    const std::string cvs = cvsVariable != nullptr ? cvsVariable : "cvs";
    Run("mkdir -p " + Quote(cache));
    const std::string root = PrepareWorkingCopy(cache, cvs);

    // The IDE's file list: every file, full paths spelled as on disk.
    std::vector<std::string> folders = Folders();
    std::vector<std::string> paths;
    for (const std::string& folder : folders)
        for (int i = 0; i < kFilesPerFolder; ++i)
            paths.push_back(root + "/" + folder + "/" + FileName(i));
    std::vector<LPCSTR> names;
    for (const std::string& p : paths)
        names.push_back(p.c_str());
    std::vector<LONG> statuses(paths.size(), -1);

    // The provider, as the IDE calls it.
    corvane::ProviderContext context("cvs");
    context.workingDirectory = root + "/";
    SCCRTN result = SCC_OK;
    const long beforeQuery = PeakKilobytes(RUSAGE_SELF);
    auto query = [&] {
        result = SccQueryInfo(&context, static_cast<LONG>(names.size()), names.data(), statuses.data());
    };
    query();
    const long afterQuery = PeakKilobytes(RUSAGE_SELF);
    if (result != SCC_OK) {
        std::fprintf(stderr, "SccQueryInfo returned %d\n", static_cast<int>(result));
        return 1;
    }
    std::map<LONG, int> histogram;
    for (const LONG s : statuses)
        ++histogram[s];

    // The floor: every Entries file read once (one read of its whole size), every file stat-ed once.
    std::vector<std::string> entriesFiles{root + "/CVS/Entries"};
    for (const std::string& folder : folders)
        entriesFiles.push_back(root + "/" + folder + "/CVS/Entries");
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    std::size_t checksum = 0;
    auto floor = [&] {
        for (const std::string& file : entriesFiles) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat st;
            if (::fstat(fd, &st) == 0 && st.st_size < (1 << 20)) {
                const ssize_t got = ::read(fd, buffer.get(), static_cast<std::size_t>(st.st_size));
                if (got > 0) checksum += static_cast<std::size_t>(buffer[static_cast<std::size_t>(got) - 1]);
            }
            ::close(fd);
        }
        for (const std::string& p : paths) {
            struct stat st;
            if (::stat(p.c_str(), &st) == 0) checksum += static_cast<std::size_t>(st.st_mtime & 1);
        }
    };

    // Where the query's time goes: its parts on their own.
    std::size_t found = 0;
    auto readPart = [&] {
        corvane::EntriesMap map;
        context.ReadEntries(map, std::string());
        found += map.size();
    };
    corvane::EntriesMap map;
    context.ReadEntries(map, std::string());
    const std::size_t cut = context.workingDirectory.size();
    auto lookupPart = [&] {
        std::string key;
        for (const std::string& p : paths) {
            key.assign(p, cut, std::string::npos);
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            found += map.count(key);
        }
    };
    auto statPart = [&] {
        platform::FileState state;
        for (const std::string& p : paths)
            found += platform::QueryFileState(p, state) ? 1 : 0;
    };

    // Rounds of all five, so that a busy machine slows each of them alike.
    const std::vector<double> medians = TimeTogether(runs, {query, floor, readPart, lookupPart, statPart});

    // The client's own status of the same working copy.
    const std::string clientCommand = "cd " + Quote(root) + " && " + cvs + " -n -q -d " +
                                      Quote(cache + "/repository") + " update >/dev/null 2>&1";
    const int clientRuns = std::min(runs, 3);
    const double client = TimeTogether(clientRuns, {[&] { (void)std::system(clientCommand.c_str()); }})[0];

    std::printf("working copy     %s (%zu files in %zu folders)\n", root.c_str(), paths.size(),
                folders.size());
    std::printf("SccQueryInfo     %9.2f ms  (median of %d)\n", medians[0], runs);
    std::printf("floor            %9.2f ms  (read every CVS/Entries once, stat every file once)\n",
                medians[1]);
    std::printf("cvs -n -q update %9.2f ms  (median of %d)\n", client, clientRuns);
    std::printf("query / floor    %9.2f   (goal: at most 1.30)\n", medians[0] / medians[1]);
    std::printf("client / query   %9.2f\n", client / medians[0]);
    std::printf("parts            %9.2f ms reading the Entries into a map (and freeing it)\n", medians[2]);
    std::printf("                 %9.2f ms lower-casing and looking up %zu keys (plain map search)\n",
                medians[3], paths.size());
    std::printf("                 %9.2f ms QueryFileState of every file\n", medians[4]);
    std::printf(
        "peak memory      %ld KiB for this process (%ld KiB before the first query, %ld KiB after it)\n",
        PeakKilobytes(RUSAGE_SELF), beforeQuery, afterQuery);
    std::printf("statuses        ");
    for (const auto& entry : histogram)
        std::printf(" 0x%04x: %d", static_cast<unsigned>(entry.first), entry.second);
    std::printf("\n(checksums %zu %zu)\n", checksum, found);
    return 0;
}
