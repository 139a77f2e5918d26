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
#include <iterator>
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

// Twin set-ups of the benchmarks that replay the provider's command lines: for each folder in
// `twins` (each ending with '/'), a repository made by `cvs init` and a module written into it and
// into its working copy `work` by WriteModule.
inline void WriteTwins(const std::string& cvs, const std::vector<std::string>& twins, int folders, int perFolder,
                       bool second) {
    for (const std::string& twin : twins) {
        fs::remove_all(twin);
        fs::create_directories(twin);
        Run(cvs + " -d " + Quote(twin + "repository") + " init");
        WriteModule(twin + "work", twin + "repository", folders, perFolder, second);
    }
}

// A two-line shell script in `dir` that records each command line it is run with (its folder, the
// count of its arguments and the arguments, each ended by a zero byte) into `log` and then execs
// `cvs`; answers its path.
inline std::string WriteRecordingClient(const std::string& dir, const std::string& cvs, const std::string& log) {
    const std::string shim = dir + "/cvs-recorded.sh";
    Write(shim, "#!/bin/sh\nprintf '%s\\0' \"$PWD\" \"$#\" \"$@\" >> " + Quote(log) + "\nexec " + Quote(cvs) +
                    " \"$@\"\n");
    ::chmod(shim.c_str(), 0755);
    return shim;
}

// The command lines the recording client wrote into `log`, each as its folder and its arguments; the
// client's --version probe is left out.
inline std::vector<std::vector<std::string>> ReadRecordedRuns(const std::string& log) {
    std::ifstream in(log, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == '\0') {
            fields.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    std::vector<std::vector<std::string>> runs;
    for (std::size_t i = 0; i + 1 < fields.size();) {
        const std::size_t count = static_cast<std::size_t>(std::atol(fields[i + 1].c_str()));
        std::vector<std::string> run{fields[i]};
        for (std::size_t k = 0; k < count && i + 2 + k < fields.size(); ++k)
            run.push_back(fields[i + 2 + k]);
        i += 2 + count;
        if (run.size() == 2 && run[1] == "--version") continue;
        runs.push_back(run);
    }
    return runs;
}

// `text` with every `from` turned into `to`: a path of one twin as the other's.
inline std::string Twin(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The recorded runs as lines of a shell script that replays them on the twin `to` of `from`, with
// `cvs`, its output to /dev/null; a run that fails sets `status` to 1.
inline std::string ReplayScript(const std::vector<std::vector<std::string>>& runs, const std::string& cvs,
                                const std::string& from, const std::string& to) {
    std::string script;
    for (const std::vector<std::string>& run : runs) {
        script += "cd " + Quote(Twin(run[0], from, to)) + " && " + Quote(cvs);
        for (std::size_t k = 1; k < run.size(); ++k)
            script += " " + Quote(Twin(run[k], from, to));
        script += " >/dev/null 2>&1 || status=1\n";
    }
    return script;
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
