// Batches: Get, Check Out, Undo, Check In, Add and Remove of 10,000 files (200 folders of 50) in one call
// each, through the exports, against the same client commands run from a shell on a twin of the same
// files (goal: each call at most 1.2x its peer).
//
// Usage: batch_bench [temp-folder] [folders] [rounds]
// The temp folder (default: a new one under /tmp) gets two twins, a/ and b/, each a repository (made
// by `cvs init`, its module's RCS files written straight onto disk, every file at revision 1.2) and a
// working copy at revision 1.1 (written straight onto disk too). The provider works in a/, the peer in
// b/. The client is Debian's cvs (/usr/bin/cvs, or CVS_CLIENT), run by the provider through a
// two-line shell script that records each command line (its folder and arguments) and then execs the
// client. The peer is those same command lines, as many runs as the provider made, written into a
// shell script with a/ turned into b/ and run by `sh`, the client's output to /dev/null. Where the
// provider moves files aside before it runs the client (Get, Check Out and Undo do, so that the client
// writes each file afresh instead of merging), the peer's script first deletes the twin's files with
// `rm`, as a shell user fetching fresh copies does, so that both clients write the same files; the
// provider's moving aside and the peer's deleting are each part of its time.
//
// A run of the client that wrote files waits until the clock has passed the second in which it wrote
// the last one, so a run's time depends on where in a second it starts (up to a second more or less
// per run). Both the provider's call and the peer start just after the clock turns a whole second,
// so that this wait costs each side the same unless its own work moves its runs past a second: the
// provider's moving aside (a quarter of a second for 10,000 files here) does that in some calls and
// not in others, so Get, Check Out and Undo run `rounds` times (default 3) and each operation's
// median ratio is printed at the end beside its range.
#include "bench_support.h"

#include "context/library.h"
#include "context/provider_context.h"
#include "provider/exports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kPerFolder = 50;

// The command lines recorded since the log was emptied, each as its folder and its arguments; the
// client's --version probe is left out.
std::vector<std::vector<std::string>> ReadLog(const std::string& log) {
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

// Sleeps until just after the wall clock (the one the client's wait reads) turns its next second.
void StartOfASecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec wait{0, 1000000000L - now.tv_nsec + 2000000L};
    if (wait.tv_nsec >= 1000000000L) {
        wait.tv_sec = 1;
        wait.tv_nsec -= 1000000000L;
    }
    nanosleep(&wait, nullptr);
}

std::string Twin(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = BenchFolder(argc, argv, "/tmp/corvane-batches-XXXXXX");
    if (dir.empty()) return 2;
    const int folders = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const char* client = std::getenv("CVS_CLIENT");
    const std::string cvs = client != nullptr ? client : "/usr/bin/cvs";
    const std::string a = dir + "/a/", b = dir + "/b/";

    const auto prepareStart = Clock::now();
    for (const std::string& twin : {a, b}) {
        fs::remove_all(twin);
        fs::create_directories(twin);
        Run(cvs + " -d " + Quote(twin + "repository") + " init");
        WriteModule(twin + "work", twin + "repository", folders, kPerFolder, true);
    }
    const std::string log = dir + "/commands.log";
    const std::string shim = dir + "/cvs-recorded.sh";
    Write(shim, "#!/bin/sh\nprintf '%s\\0' \"$PWD\" \"$#\" \"$@\" >> " + Quote(log) + "\nexec " + Quote(cvs) +
                    " \"$@\"\n");
    ::chmod(shim.c_str(), 0755);
    const double prepared = Milliseconds(prepareStart);

    corvane::UseLibraryFolder(dir + "/provider/");
    fs::create_directories(dir + "/provider/temp");
    void* context = OpenProjectContext(shim, a + "repository", a + "work");

    // The IDE's lists: the module's files, and as many new ones beside them.
    auto pathsIn = [&](const std::string& root, const char* prefix) {
        std::vector<std::string> paths;
        for (int f = 0; f < folders; ++f)
            for (int i = 0; i < kPerFolder; ++i) {
                char file[32];
                std::snprintf(file, sizeof file, "%s%04d.cpp", prefix, i);
                paths.push_back(root + "work/" + FolderName(f) + "/" + file);
            }
        return paths;
    };
    const std::vector<std::string> files = pathsIn(a, "File"), twinFiles = pathsIn(b, "File");
    const std::vector<std::string> added = pathsIn(a, "New"), twinAdded = pathsIn(b, "New");
    auto names = [](const std::vector<std::string>& paths) {
        std::vector<LPCSTR> list;
        for (const std::string& p : paths)
            list.push_back(p.c_str());
        return list;
    };
    std::vector<LPCSTR> fileNames = names(files), addedNames = names(added);
    std::vector<LPSTR> checkinNames;
    for (const std::string& p : files)
        checkinNames.push_back(const_cast<LPSTR>(p.c_str()));
    const LONG n = static_cast<LONG>(files.size());
    std::vector<LONG> textTypes(files.size(), SCC_FILETYPE_TEXT);

    auto edit = [](const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            std::ofstream(p, std::ios::app) << "// edited\n";
    };
    auto create = [](const std::vector<std::string>& paths) {
        for (const std::string& p : paths)
            Write(p, "// new\n");
    };

    struct Operation {
        const char* label;
        std::function<void()> before; // untimed, on both twins alike
        std::function<SCCRTN()> call; // the provider's, timed
        bool peerDeletes;             // the peer's script deletes the twin's files first
    };
    const Operation get{"Get", nullptr,
                        [&] { return SccGet(context, nullptr, n, fileNames.data(), 0, nullptr); }, true};
    const Operation checkout{
        "Check Out", nullptr,
        [&] { return SccCheckout(context, nullptr, n, fileNames.data(), "", 0, nullptr); }, true};
    const Operation undo{"Undo", nullptr,
                         [&] { return SccUncheckout(context, nullptr, n, fileNames.data(), 0, nullptr); },
                         true};
    // Get, Check Out and Undo in rounds (each round ends with the files read-only, as it began), then
    // a last Check Out for the check-in, and the add and remove of as many new files.
    std::vector<Operation> operations;
    for (int r = 0; r < rounds; ++r)
        operations.insert(operations.end(), {get, checkout, undo});
    operations.push_back(checkout);
    operations.push_back(
        {"Check In",
         [&] {
             edit(files);
             edit(twinFiles);
         },
         [&] { return SccCheckin(context, nullptr, n, checkinNames.data(), "checked in", 0, nullptr); },
         false});
    operations.push_back(
        {"Add",
         [&] {
             create(added);
             create(twinAdded);
         },
         [&] { return SccAdd(context, nullptr, n, addedNames.data(), "added", textTypes.data(), nullptr); },
         false});
    operations.push_back(
        {"Remove", nullptr,
         [&] { return SccRemove(context, nullptr, n, addedNames.data(), "removed", 0, nullptr); }, false});

    std::printf("%zu files in %d folders, client %s (twins written in %.0f ms, in %s)\n", files.size(),
                folders, cvs.c_str(), prepared, dir.c_str());
    std::printf("%-10s %12s %12s %7s %5s  %s\n", "operation", "provider ms", "peer ms", "ratio", "runs",
                "(goal: ratio at most 1.20)");
    std::fflush(stdout);
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ratios;
    for (const Operation& op : operations) {
        if (op.before) op.before();
        Write(log, "");
        StartOfASecond();
        auto start = Clock::now();
        const SCCRTN answer = op.call();
        const double provider = Milliseconds(start);

        const std::vector<std::vector<std::string>> runs = ReadLog(log);
        std::string script = "status=0\n";
        if (op.peerDeletes) {
            std::string list;
            for (const std::string& p : twinFiles)
                list += p + '\0';
            Write(dir + "/peer-files", list);
            script += "xargs -0 rm -f -- < " + Quote(dir + "/peer-files") + " || status=1\n";
        }
        for (const std::vector<std::string>& run : runs) {
            script += "cd " + Quote(Twin(run[0], a, b)) + " && " + Quote(cvs);
            for (std::size_t k = 1; k < run.size(); ++k)
                script += " " + Quote(Twin(run[k], a, b));
            script += " >/dev/null 2>&1 || status=1\n";
        }
        script += "exit $status\n";
        const std::string scriptPath = dir + "/peer.sh";
        Write(scriptPath, script);
        StartOfASecond();
        start = Clock::now();
        const int peerStatus = std::system(("sh " + Quote(scriptPath)).c_str());
        const double peer = Milliseconds(start);
        std::printf("%-10s %12.0f %12.0f %7.2f %5zu  (provider %s, peer %s)\n", op.label, provider, peer,
                    provider / peer, runs.size(),
                    answer == SCC_OK ? "SCC_OK" : std::to_string(answer).c_str(),
                    peerStatus == 0 ? "exit 0" : "FAILED");
        std::fflush(stdout);
        if (ratios.find(op.label) == ratios.end()) order.push_back(op.label);
        ratios[op.label].push_back(provider / peer);
    }
    std::printf("median ratio of each operation (goal: at most 1.20):\n");
    for (const std::string& label : order) {
        std::vector<double> r = ratios[label];
        std::printf("  %-10s %5.2f  over %zu calls (%.2f .. %.2f)\n", label.c_str(), Median(r), r.size(),
                    *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    }
    SccUninitialize(context);
    return 0;
}
