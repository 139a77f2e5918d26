// Select a Project's list filled with many modules: the dialog opened (headless) on 8,500 and 34,000
// module names (or the counts given as arguments), in the sorted order the client lists them, in the
// reverse order and shuffled, with the milliseconds each fill takes. The list keeps its items sorted
// without regard to case; a place found by a scan per item made the sorted listing quadratic.
#include "platform/ui.h"
#include "project/select_project.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

double FillMs(const std::vector<std::string>& modules) {
    platform::ui::Headless::Instance().Reset();
    platform::ui::Headless::Instance().PushAnswer(platform::ui::kIdCancel);
    corvane::CDlgSelProj dialog(modules, nullptr);
    const auto start = std::chrono::steady_clock::now();
    dialog.DoModal();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    platform::ui::Headless::Instance().Reset();
    return took.count();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> counts = {8500, 34000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts.push_back(std::strtoul(argv[i], nullptr, 10));
    }
    std::printf("| modules | sorted (ms) | reversed (ms) | shuffled (ms) |\n|---:|---:|---:|---:|\n");
    for (std::size_t count : counts) {
        std::vector<std::string> modules;
        char name[32];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s%07zu", i % 2 ? "Module" : "module", i);
            modules.push_back(name);
        }
        const double sorted = FillMs(modules);
        std::vector<std::string> reversed(modules.rbegin(), modules.rend());
        const double backwards = FillMs(reversed);
        std::shuffle(modules.begin(), modules.end(), std::mt19937(7));
        const double shuffled = FillMs(modules);
        std::printf("| %zu | %.1f | %.1f | %.1f |\n", count, sorted, backwards, shuffled);
    }
    return 0;
}
