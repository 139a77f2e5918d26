// Batches: Get, Check Out, Undo, Check In, Add and Remove of 10,000 files (200 folders of 50) in one call
// each, through the exports, against the same client commands run from a shell on a twin of the same
// files (goal: each call at most 1.2x its peer).
//
// Usage: batch_bench [temp-folder] [folders] [rounds]
// The temp folder (default: a new one under /tmp) gets three twins, a/, b/ and c/, each a repository
// (made by `cvs init`, its module's RCS files written straight onto disk, every file at revision 1.2)
// and a working copy at revision 1.1 (written straight onto disk too). The provider works in a/, the
// peers in b/ and c/. The client is Debian's cvs (/usr/bin/cvs, or CVS_CLIENT), run by the provider
// through a two-line shell script that records each command line (its folder and arguments) and then
// execs the client. The peers are those same command lines, as many runs as the provider made, written
// into a shell script with a/ turned into b/ (or c/) and run by `sh`, the client's output to /dev/null.
// The first peer deletes the twin's files with `rm` first where the provider once moved every file
// aside (Get, Check Out and Undo), as a shell user fetching fresh copies does; the second peer, on c/,
// is the client's own `cvs -q update` of the same files with nothing deleted, which is what a user of
// the client really has.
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

} // namespace

int main(int argc, char** argv) {
    const std::string dir = BenchFolder(argc, argv, "/tmp/corvane-batches-XXXXXX");
    if (dir.empty()) return 2;
    const int folders = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const char* client = std::getenv("CVS_CLIENT");
    const std::string cvs = client != nullptr ? client : "/usr/bin/cvs";
    const std::string a = dir + "/a/", b = dir + "/b/", c = dir + "/c/";

    const auto prepareStart = Clock::now();
    WriteTwins(cvs, {a, b, c}, folders, kPerFolder, true);
    const std::string log = dir + "/commands.log";
    const std::string shim = WriteRecordingClient(dir, cvs, log);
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
    const std::vector<std::string> updateFiles = pathsIn(c, "File"), updateAdded = pathsIn(c, "New");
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
             edit(updateFiles);
         },
         [&] { return SccCheckin(context, nullptr, n, checkinNames.data(), "checked in", 0, nullptr); },
         false});
    operations.push_back(
        {"Add",
         [&] {
             create(added);
             create(twinAdded);
             create(updateAdded);
         },
         [&] { return SccAdd(context, nullptr, n, addedNames.data(), "added", textTypes.data(), nullptr); },
         false});
    operations.push_back(
        {"Remove", nullptr,
         [&] { return SccRemove(context, nullptr, n, addedNames.data(), "removed", 0, nullptr); }, false});

    std::printf("%zu files in %d folders, client %s (twins written in %.0f ms, in %s)\n", files.size(),
                folders, cvs.c_str(), prepared, dir.c_str());
    std::printf("%-10s %12s %12s %7s %12s %7s %5s  %s\n", "operation", "provider ms", "peer ms", "ratio",
                "update ms", "ratio", "runs", "(goal: ratio at most 1.20)");
    std::fflush(stdout);
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> ratios, updateRatios;
    for (const Operation& op : operations) {
        if (op.before) op.before();
        Write(log, "");
        StartOfASecond();
        auto start = Clock::now();
        const SCCRTN answer = op.call();
        const double provider = Milliseconds(start);

        const std::vector<std::vector<std::string>> runs = ReadRecordedRuns(log);
        std::string script = "status=0\n";
        if (op.peerDeletes) {
            std::string list;
            for (const std::string& p : twinFiles)
                list += p + '\0';
            Write(dir + "/peer-files", list);
            script += "xargs -0 rm -f -- < " + Quote(dir + "/peer-files") + " || status=1\n";
        }
        script += ReplayScript(runs, cvs, a, b) + "exit $status\n";
        const std::string scriptPath = dir + "/peer.sh";
        Write(scriptPath, script);
        StartOfASecond();
        start = Clock::now();
        const int peerStatus = std::system(("sh " + Quote(scriptPath)).c_str());
        const double peer = Milliseconds(start);
        // The peer a user of the client has: the same runs as they are, `cvs -q update` of the files
        // where the provider updates, on the third twin, which deletes nothing first.
        Write(scriptPath, "status=0\n" + ReplayScript(runs, cvs, a, c) + "exit $status\n");
        StartOfASecond();
        start = Clock::now();
        const int updateStatus = std::system(("sh " + Quote(scriptPath)).c_str());
        const double update = Milliseconds(start);
        std::printf("%-10s %12.0f %12.0f %7.2f %12.0f %7.2f %5zu  (provider %s, peers %s)\n", op.label, provider,
                    peer, provider / peer, update, provider / update, runs.size(),
                    answer == SCC_OK ? "SCC_OK" : std::to_string(answer).c_str(),
                    peerStatus == 0 && updateStatus == 0 ? "exit 0" : "FAILED");
        std::fflush(stdout);
        if (ratios.find(op.label) == ratios.end()) order.push_back(op.label);
        ratios[op.label].push_back(provider / peer);
        updateRatios[op.label].push_back(provider / update);
    }
    std::printf("median ratio of each operation, to the peer and to the client's update (goal: at most 1.20):\n");
    for (const std::string& label : order) {
        std::vector<double> r = ratios[label], u = updateRatios[label];
        std::printf("  %-10s %5.2f  over %zu calls (%.2f .. %.2f); to the update %5.2f (%.2f .. %.2f)\n",
                    label.c_str(), Median(r), r.size(), *std::min_element(r.begin(), r.end()),
                    *std::max_element(r.begin(), r.end()), Median(u), *std::min_element(u.begin(), u.end()),
                    *std::max_element(u.begin(), u.end()));
    }
    SccUninitialize(context);
    return 0;
}
