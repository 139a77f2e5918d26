// Get at the client's cost: SccGet of files that are already current (1, 2,000 and 20,000 of them), of
// 20,000 files of which 50 were changed by another user, SccUncheckout of one unmodified checked-out
// file and the folder Get of one folder of 50 files in a 20,000-file module, each against the client's
// own `cvs -q update` of the same files (goal: each at most 1.2x its peer).
//
// Usage: get_bench [temp-folder] [runs]
// The temp folder (default: a new one under /tmp) gets two twins, a/ and b/, each a repository (made
// by `cvs init`, its module's RCS files written straight onto disk) and a working copy of 400 folders
// of 50 files, all current (written straight onto disk too). The provider works in a/, the peer in b/.
// The client is Debian's cvs (/usr/bin/cvs, or CVS_CLIENT), run by the provider through a two-line
// shell script that records each command line and then execs the client; the peer is those same
// command lines, replayed by `sh` on the twin: the client's update of the same names in the same
// folder, which is what a user of the client types. The undo's peer also makes the file read-only
// (`chmod a-w`), as the undo does. Each figure is the median of `runs` calls (default 5); the call
// with 50 changed files runs once, since it leaves every file current.
#include "bench_support.h"

#include "context/library.h"
#include "context/provider_context.h"
#include "provider/exports.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kFolders = 400;
constexpr int kPerFolder = 50;

struct Figure {
    const char* label;
    double provider;
    double peer;
};

} // namespace

int main(int argc, char** argv) {
    const std::string dir = BenchFolder(argc, argv, "/tmp/corvane-get-XXXXXX");
    if (dir.empty()) return 2;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* client = std::getenv("CVS_CLIENT");
    const std::string cvs = client != nullptr ? client : "/usr/bin/cvs";
    const std::string a = dir + "/a/", b = dir + "/b/";

    WriteTwins(cvs, {a, b}, kFolders, kPerFolder, false);
    const std::string log = dir + "/commands.log";
    const std::string shim = WriteRecordingClient(dir, cvs, log);

    corvane::UseLibraryFolder(dir + "/provider/");
    fs::create_directories(dir + "/provider/temp");
    void* context = OpenProjectContext(shim, a + "repository", a + "work");

    auto pathOf = [](const std::string& root, int f, int i) {
        return root + "work/" + FolderName(f) + "/" + FileName(i);
    };
    // The first `count` files of the module, folder by folder.
    auto firstFiles = [&](const std::string& root, int count) {
        std::vector<std::string> paths;
        for (int k = 0; k < count; ++k)
            paths.push_back(pathOf(root, k / kPerFolder, k % kPerFolder));
        return paths;
    };
    auto names = [](const std::vector<std::string>& paths) {
        std::vector<LPCSTR> list;
        for (const std::string& p : paths)
            list.push_back(p.c_str());
        return list;
    };

    // One timed call of the provider and of its peer: the median of `times` of each.
    auto measure = [&](const char* label, int times, const std::function<void()>& before,
                       const std::function<SCCRTN()>& call, const std::string& peerTail) {
        std::vector<double> provider, peer;
        SCCRTN answer = SCC_OK;
        int peerStatus = 0;
        for (int r = 0; r < times; ++r) {
            if (before) before();
            Write(log, "");
            auto start = Clock::now();
            const SCCRTN code = call();
            provider.push_back(Milliseconds(start));
            if (code != SCC_OK) answer = code;
            const std::string script = dir + "/peer.sh";
            Write(script, "status=0\n" + ReplayScript(ReadRecordedRuns(log), cvs, a, b) + peerTail +
                              "exit $status\n");
            start = Clock::now();
            const int status = std::system(("sh " + Quote(script)).c_str());
            peer.push_back(Milliseconds(start));
            if (status != 0) peerStatus = status;
        }
        const Figure figure{label, Median(provider), Median(peer)};
        std::printf("%-44s %10.1f %10.1f %7.2f  (provider %s, peer %s)\n", figure.label, figure.provider,
                    figure.peer, figure.provider / figure.peer,
                    answer == SCC_OK ? "SCC_OK" : std::to_string(answer).c_str(),
                    peerStatus == 0 ? "exit 0" : "FAILED");
        std::fflush(stdout);
    };

    std::printf("%d files in %d folders, client %s, medians of %d (in %s)\n", kFolders * kPerFolder, kFolders,
                cvs.c_str(), runs, dir.c_str());
    std::printf("%-44s %10s %10s %7s  %s\n", "call", "provider ms", "peer ms", "ratio",
                "(goal: ratio at most 1.20)");

    for (const int count : {1, 2000, kFolders * kPerFolder}) {
        const std::vector<std::string> paths = firstFiles(a, count);
        std::vector<LPCSTR> list = names(paths);
        const std::string label = "Get of " + std::to_string(count) + " current files";
        measure(label.c_str(), runs, nullptr,
                [&] {
                    return SccGet(context, nullptr, static_cast<LONG>(list.size()), list.data(), 0, nullptr);
                },
                std::string());
    }

    {
        // Another user's revision 1.2 of 50 files spread over the module, in both repositories.
        for (const std::string& twin : {a, b})
            for (int k = 0; k < 50; ++k) {
                const int f = (k * 8) % kFolders, i = k % kPerFolder;
                Write(twin + "repository/" + kModule + "/" + FolderName(f) + "/" + FileName(i) + ",v",
                      RcsFile(f, i, true));
            }
        const std::vector<std::string> paths = firstFiles(a, kFolders * kPerFolder);
        std::vector<LPCSTR> list = names(paths);
        measure("Get of 20000 files, 50 changed elsewhere", 1, nullptr,
                [&] {
                    return SccGet(context, nullptr, static_cast<LONG>(list.size()), list.data(), 0, nullptr);
                },
                std::string());
    }

    {
        // One unmodified file checked out (writable) on both twins, then undone.
        const std::string file = pathOf(a, 7, 7), twinFile = pathOf(b, 7, 7);
        LPCSTR list[] = {file.c_str()};
        measure("Undo of 1 unmodified checked-out file", runs,
                [&] {
                    ::chmod(file.c_str(), 0644);
                    ::chmod(twinFile.c_str(), 0644);
                },
                [&] { return SccUncheckout(context, nullptr, 1, list, 0, nullptr); },
                "chmod a-w " + Quote(twinFile) + " || status=1\n");
    }

    {
        const std::string folder = a + "work/" + FolderName(123);
        LPCSTR list[] = {folder.c_str()};
        measure("Folder Get of 1 folder (50 files) of 20000", runs, nullptr,
                [&] { return SccGet(context, nullptr, 1, list, SCC_GET_ALL, nullptr); }, std::string());
    }

    SccUninitialize(context);
    return 0;
}
