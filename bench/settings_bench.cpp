// Options-sheet benchmark: the time of saving the file-type rules (what OK on the File Type page does)
// and of reading them at load time, in settings files of growing size:
//   - 26 rules in a 1 MiB config.ini (a large other section),
//   - 1,000 rules in a 1 MiB config.ini,
//   - a Filetypes section of 70,000 keys.
//
// Usage: settings_bench <scratch-folder>
#include "context/file_type_table.h"
#include "context/library.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Measure(const std::string& folder, const char* label, int rules, std::size_t padding) {
    std::string text = "[Other]\n";
    for (int i = 0; text.size() < padding; ++i)
        text += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
    text += "[Filetypes]\n";
    for (int i = 0; i < rules; ++i)
        text += "ext" + std::to_string(i) + "=TEXT\n";
    std::ofstream(folder + "/config.ini", std::ios::binary) << text;

    corvane::ReplaceFileTypes(corvane::FileTypeMap());
    const Clock::time_point loading = Clock::now();
    corvane::LoadFileTypes();
    const double load = Seconds(loading);
    corvane::FileTypeMap table = corvane::CopyFileTypes();
    table["new"] = "BINARY";
    corvane::ReplaceFileTypes(table);
    const Clock::time_point saving = Clock::now();
    const bool saved = corvane::SaveFileTypes();
    const double save = Seconds(saving);
    std::printf("%-34s file %8zu bytes  load %8.4f s  save %8.4f s%s\n", label, text.size(), load, save,
                saved ? "" : "  (save FAILED)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_bench <scratch-folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/settings-bench";
    std::filesystem::create_directories(folder);
    corvane::UseLibraryFolder(folder);
    corvane::UseUserFolders(folder + "/appdata", folder + "/temp");
    Measure(folder, "26 rules, 1 MiB file", 26, 1 << 20);
    Measure(folder, "1,000 rules, 1 MiB file", 1000, 1 << 20);
    Measure(folder, "70,000 rules", 70000, 0);
    std::filesystem::remove_all(folder);
    return 0;
}
