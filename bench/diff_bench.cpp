// The diff's contents mode against cmp: two files of 256 MiB (or the size in MiB given as the first
// argument) that differ only in their last byte, compared by SccDiff with the contents flag and by
// `cmp` and `cmp -s`. Each is run several times after a warm-up run, so every run reads from the page
// cache; the figures are the medians of the wall-clock times, and the ratio is SccDiff's median over
// cmp's (goal: at most 1.1).
//
// The project is laid out by hand (its CVS/Entries and the diff copy's), so that no client runs.
#include "context/library.h"
#include "context/provider_context.h"
#include "provider/exports.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file of `size` bytes of a fixed pseudo-random pattern; `flipLast` changes its last byte.
bool WriteBig(const std::string& path, std::size_t size, bool flipLast) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::vector<unsigned char> block(1 << 20);
    std::uint32_t state = 2463534242u;
    for (std::size_t done = 0; done < size;) {
        for (unsigned char& byte : block) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            byte = static_cast<unsigned char>(state);
        }
        const std::size_t piece = std::min(block.size(), size - done);
        if (done + piece == size && flipLast) block[piece - 1] ^= 0xFF;
        if (std::fwrite(block.data(), 1, piece, file) != piece) {
            std::fclose(file);
            return false;
        }
        done += piece;
    }
    return std::fclose(file) == 0;
}

// Runs a program with its output thrown away; returns its exit status.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median wall-clock seconds of `runs` calls after one warm-up call.
double Time(int runs, const std::function<void()>& call) {
    call();
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(seconds);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const std::size_t size = mebibytes << 20;

    std::string base = (fs::temp_directory_path() / "corvane-diff-bench-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) return 2;
    const std::string project = base + "/work/";
    const std::string copy = project + "CVS/corvane.tmp/work/";
    const std::string line = "/big.bin/1.1/Thu Jan  4 10:00:00 2024/-kb/\n";
    WriteText(project + "CVS/Entries", line);
    WriteText(copy + "CVS/Entries", line);
    if (!WriteBig(project + "big.bin", size, false) || !WriteBig(copy + "big.bin", size, true)) {
        std::fprintf(stderr, "cannot write the files under %s\n", base.c_str());
        fs::remove_all(base);
        return 2;
    }

    corvane::UseLibraryFolder(base + "/provider/");
    void* context = nullptr;
    char name[SCC_NAME_SIZE];
    LONG caps = 0, commentLength = 0;
    SccInitialize(&context, nullptr, "bench", name, &caps, nullptr, nullptr, &commentLength);
    corvane::ProviderContext& c = *corvane::ContextOf(context);
    c.projectName = "work";
    c.localProjectPath = project;
    c.workingDirectory = project;

    const std::string local = project + "big.bin";
    const std::string other = copy + "big.bin";
    SCCRTN answer = 0;
    int cmpStatus = 0, cmpSilentStatus = 0;
    const double diff =
        Time(runs, [&] { answer = SccDiff(context, nullptr, local.c_str(), SCC_DIFF_QD_CONTENTS, nullptr); });
    const double cmp = Time(runs, [&] { cmpStatus = Run({"cmp", local, other}); });
    const double cmpSilent = Time(runs, [&] { cmpSilentStatus = Run({"cmp", "-s", local, other}); });
    SccUninitialize(context);
    fs::remove_all(base);

    std::printf("files: 2 x %zu MiB, differing in the last byte; median of %d runs after a warm-up\n",
                mebibytes, runs);
    std::printf("SccDiff contents: %8.1f ms (answer %ld, expected %ld)\n", diff * 1e3,
                static_cast<long>(answer), static_cast<long>(SCC_I_FILEDIFFERS));
    std::printf("cmp:              %8.1f ms (exit %d)\n", cmp * 1e3, cmpStatus);
    std::printf("cmp -s:           %8.1f ms (exit %d)\n", cmpSilent * 1e3, cmpSilentStatus);
    std::printf("ratio SccDiff / cmp:    %.3f (goal <= 1.1)\n", diff / cmp);
    std::printf("ratio SccDiff / cmp -s: %.3f\n", diff / cmpSilent);
    return answer == SCC_I_FILEDIFFERS && cmpStatus == 1 ? 0 : 1;
}
