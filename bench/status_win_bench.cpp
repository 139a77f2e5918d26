// Status on Windows: one SccQueryInfo call for every file of a working copy, against the floor there
// (every CVS/Entries read once whole, every file's attributes read once by its whole path, done here)
// and against one listing of every folder (the least a look-up from the folders can cost).
//
// Usage: status_win_bench WORKING-COPY [runs]
// The working copy is one that status_scale_bench wrote (folders of files, each with its CVS folder);
// its folders and files are found by listing it, before anything is timed. The times are medians of
// `runs` (default 9) rounds after one warm-up round; a round runs the query, the floor and the listing
// in turn. Built by the Windows cross-build with -DCORVANE_BENCH=ON and run under Wine or Windows.
#include "context/provider_context.h"
#include "platform/files.h"
#include "provider/exports.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The names in `folder` (without the trailing separator) of folders, or of files.
std::vector<std::string> Names(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    platform::FileSearch search(folder + "\\*");
    platform::FoundFile found;
    while (search.Next(found)) {
        if (found.name == "." || found.name == ".." || found.name == "CVS") continue;
        if (((found.attributes & platform::kAttrDirectory) != 0) == folders) names.push_back(found.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: status_win_bench WORKING-COPY [runs]\n");
        return 2;
    }
    std::string root = argv[1];
    while (!root.empty() && (root.back() == '\\' || root.back() == '/'))
        root.pop_back();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    std::vector<std::string> folders{root}, entriesFiles{root + "\\CVS\\Entries"}, paths;
    for (const std::string& sub : Names(root, true)) {
        folders.push_back(root + "\\" + sub);
        entriesFiles.push_back(folders.back() + "\\CVS\\Entries");
        for (const std::string& file : Names(folders.back(), false))
            paths.push_back(folders.back() + "\\" + file);
    }
    if (paths.empty()) {
        std::fprintf(stderr, "no files below %s\n", root.c_str());
        return 2;
    }
    std::vector<LPCSTR> names;
    for (const std::string& p : paths)
        names.push_back(p.c_str());
    std::vector<LONG> statuses(names.size(), -1);
    corvane::ProviderContext context("cvs");
    context.workingDirectory = root + "\\";

    std::vector<char> buffer(1 << 20);
    std::size_t checksum = 0;
    SCCRTN result = SCC_OK;
    auto query = [&] {
        result |= SccQueryInfo(&context, static_cast<LONG>(names.size()), names.data(), statuses.data());
    };
    // The floor: the calls the status query cannot do without when it reads each file by its path.
    auto floor = [&] {
        for (const std::string& file : entriesFiles) {
            platform::ReadOnlyFile in;
            std::size_t got = 0;
            if (in.Open(file) && in.Read(buffer.data(), buffer.size(), got) && got > 0)
                checksum += static_cast<std::size_t>(buffer[got - 1]);
        }
        platform::FileState state;
        for (const std::string& p : paths)
            if (platform::QueryFileState(p, state)) checksum += state.lastWrite.second & 1u;
    };
    auto listing = [&] {
        for (const std::string& folder : folders) {
            platform::FileSearch search(folder + "\\*");
            platform::FoundFile found;
            while (search.Next(found))
                checksum += found.lastWrite.second & 1u;
        }
    };
    query();
    floor();
    listing();
    std::vector<double> queryTimes, floorTimes, listingTimes;
    for (int r = 0; r < runs; ++r) {
        auto start = Clock::now();
        query();
        queryTimes.push_back(Milliseconds(start));
        start = Clock::now();
        floor();
        floorTimes.push_back(Milliseconds(start));
        start = Clock::now();
        listing();
        listingTimes.push_back(Milliseconds(start));
    }
    std::map<LONG, int> histogram;
    for (const LONG s : statuses)
        ++histogram[s];
    const double files = static_cast<double>(paths.size());
    const double q = Median(queryTimes), f = Median(floorTimes), l = Median(listingTimes);
    std::printf("%zu files in %zu folders, medians of %d\n", paths.size(), folders.size() - 1, runs);
    std::printf("%-44s %10.2f ms %8.3f us per file\n", "SccQueryInfo", q, 1000.0 * q / files);
    std::printf("%-44s %10.2f ms %8.3f us per file\n", "floor (Entries read, attributes by path)", f,
                1000.0 * f / files);
    std::printf("%-44s %10.2f ms %8.3f us per file\n", "one listing of every folder", l, 1000.0 * l / files);
    std::printf("query / floor %.2f, query / listing %.2f\n", q / f, q / l);
    std::printf("statuses:");
    for (const auto& entry : histogram)
        std::printf(" 0x%04x: %d", static_cast<unsigned>(entry.first), entry.second);
    std::printf("\n");
    if (result != SCC_OK) std::fprintf(stderr, "SccQueryInfo did not answer SCC_OK\n");
    if (checksum == 1) std::fprintf(stderr, "(checksum)\n");
    return 0;
}
