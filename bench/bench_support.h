// Helpers shared by the benchmarks that lay out a module by hand: a repository of RCS files and its
// working copy (files, CVS/Entries, Repository, Root) written straight onto disk, so that tens of
// thousands of files take seconds rather than the client's import and checkout.
#pragma once

#include "context/provider_context.h"
#include "provider/exports.h"

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kModule = "bench";
constexpr const char* kEntryTime = "Mon Jan  1 00:00:00 2024";
constexpr std::time_t kEntrySeconds = 1704067200;

inline std::string FolderName(int f) {
    char name[16];
    std::snprintf(name, sizeof name, "D%04d", f);
    return name;
}

inline std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "File%04d.cpp", i);
    return name;
}

// The text of revision 1.1 of a file; revision 1.2 differs in its first line.
inline std::string FirstLine(int f, int i) {
    return "// " + FolderName(f) + "/" + FileName(i) + "\n";
}
inline std::string Rest(int f, int i) {
    return "int value" + std::to_string(i) + " = " + std::to_string(f) + ";\n";
}

inline void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void SetTimes(const std::string& path, std::time_t seconds) {
    const struct utimbuf times = {seconds, seconds};
    utime(path.c_str(), &times);
}

inline void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(2);
    }
}

inline std::string Quote(const std::string& value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The RCS file of one module file: revision 1.1 only, or 1.2 on top of it when `second`.
inline std::string RcsFile(int f, int i, bool second) {
    const std::string header = "access;\nsymbols;\nlocks; strict;\ncomment\t@// @;\n\n\n";
    const std::string first =
        "1.1\ndate\t2024.01.01.00.00.00;\tauthor bench;\tstate Exp;\nbranches;\nnext\t;\n";
    if (!second)
        return "head\t1.1;\n" + header + first + "\n\ndesc\n@@\n\n\n1.1\nlog\n@initial\n@\ntext\n@" +
               FirstLine(f, i) + Rest(f, i) + "@\n";
    return "head\t1.2;\n" + header +
           "1.2\ndate\t2024.01.02.00.00.00;\tauthor bench;\tstate Exp;\nbranches;\nnext\t1.1;\n\n" + first +
           "\n\ndesc\n@@\n\n\n1.2\nlog\n@second\n@\ntext\n@// second " + FolderName(f) + "/" + FileName(i) +
           "\n" + Rest(f, i) + "@\n\n\n1.1\nlog\n@initial\n@\ntext\n@d1 1\na1 1\n" + FirstLine(f, i) + "@\n";
}

// A working copy of `folders` folders of `perFolder` files at revision 1.1 (read-only, their times
// those of the entries), below `work`, whose root is `repository` (empty: none is written). When
// `repository` is given, the module's RCS files are written there too, at 1.2 when `second`.
inline void WriteModule(const std::string& work, const std::string& repository, int folders, int perFolder,
                        bool second) {
    fs::create_directories(work + "/CVS");
    const std::string root = repository.empty() ? std::string("/nowhere") : repository;
    std::string topEntries;
    for (int f = 0; f < folders; ++f) {
        const std::string folder = FolderName(f);
        const std::string local = work + "/" + folder;
        const std::string rcs = repository + "/" + kModule + "/" + folder;
        fs::create_directories(local + "/CVS");
        if (!repository.empty()) fs::create_directories(rcs);
        std::string entries;
        for (int i = 0; i < perFolder; ++i) {
            if (!repository.empty()) Write(rcs + "/" + FileName(i) + ",v", RcsFile(f, i, second));
            const std::string path = local + "/" + FileName(i);
            Write(path, FirstLine(f, i) + Rest(f, i));
            ::chmod(path.c_str(), 0444);
            SetTimes(path, kEntrySeconds);
            entries += "/" + FileName(i) + "/1.1/" + kEntryTime + "//\n";
        }
        Write(local + "/CVS/Entries", entries + "D\n");
        Write(local + "/CVS/Repository", std::string(kModule) + "/" + folder + "\n");
        Write(local + "/CVS/Root", root + "\n");
        topEntries += "D/" + folder + "////\n";
    }
    Write(work + "/CVS/Entries", topEntries);
    Write(work + "/CVS/Repository", std::string(kModule) + "\n");
    Write(work + "/CVS/Root", root + "\n");
}

// The benchmark's folder: argv[1] (made when missing) or a new one from `pattern` (ending in XXXXXX),
// as an absolute path without a trailing slash; empty when none could be made.
inline std::string BenchFolder(int argc, char** argv, const char* pattern) {
    std::string dir;
    if (argc > 1) {
        dir = argv[1];
        fs::create_directories(dir);
    } else {
        std::string made = pattern;
        if (mkdtemp(made.data()) == nullptr) return std::string();
        dir = made;
    }
    dir = fs::absolute(dir).string();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// An initialised context whose project is kModule in `work`, run by `client` on `root`.
inline void* OpenProjectContext(const std::string& client, const std::string& root, const std::string& work) {
    void* context = nullptr;
    char name[SCC_NAME_SIZE];
    LONG caps = 0, commentLength = 0;
    SccInitialize(&context, nullptr, "bench", name, &caps, nullptr, nullptr, &commentLength);
    corvane::ProviderContext& c = *corvane::ContextOf(context);
    c.cvsExecutable = client;
    c.cvsRoot = root;
    c.projectName = kModule;
    c.localProjectPath = work + "/";
    c.workingDirectory = work + "/";
    return context;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
inline long StatusKilobytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

// Resets the peak resident size (VmHWM) to the current one; false when the kernel refuses.
inline bool ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

// The number of open descriptors of this process.
inline int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
        --count; // the descriptor of the listing itself
    }
    return count;
}

} // namespace bench
