// The Entries reader, the status query and the populate list on a real folder layout whose Entries
// files come from the input: parts cut at "\xff\xff" are the Entries of the working folder, Sub,
// Sub/Deep and Other, in that order. The layout holds links that lead back into it (self -> ., Sub/up
// -> .., Other/alias -> ../Sub), so that a folder line naming one of them reaches a folder again.
//
// Properties: the read ends; it reports the map's size; it restores the working folder and closes
// every file; each real folder is read once, so the map holds no more records than the parts have
// file lines; every key is its record's path lower-cased, with no empty, "." or ".." component; the
// status query's reader holds the map's keys and no others, each with the map's time; the status
// query calls every record controlled and every path outside the folder not controlled; the
// populate list reports the folder's removal and then every record under the folder whose path the IDE
// can hold, in key order.
#include "context/provider_context.h"
#include "fuzz_support.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/workcopy.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using corvane::EntriesMap;
using corvane::ProviderContext;

const char* const kFolders[] = {"", "Sub/", "Sub/Deep/", "Other/"};

const std::string& Root() {
    static const std::string root = [] {
        const std::string top = fuzz::ScratchFolder() + "/work/";
        for (const char* folder : {"", "Sub/", "Sub/Deep/", "Other/"}) {
            mkdir((top + folder).c_str(), 0755);
            mkdir((top + folder + "CVS").c_str(), 0755);
        }
        if (symlink(".", (top + "self").c_str()) != 0 || symlink("..", (top + "Sub/up").c_str()) != 0 ||
            symlink("../Sub", (top + "Other/alias").c_str()) != 0)
            std::abort();
        fuzz::WriteFile(top + "a.c", "a\n");
        fuzz::WriteFile(top + "Sub/b.h", "b\n");
        chmod((top + "Sub/b.h").c_str(), 0444);
        return top;
    }();
    return root;
}

// Lines that begin with "/": the most records one read of these texts can give.
std::size_t FileLines(const std::vector<std::string>& parts) {
    std::size_t lines = 0;
    for (const std::string& part : parts) {
        const std::string text = part.substr(0, part.find('\0')); // the reader stops at a zero byte
        for (std::size_t start = 0; start < text.size();) {
            if (text[start] == '/') ++lines;
            const std::size_t end = text.find('\n', start);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return lines;
}

bool SafeComponents(const std::string& path) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(platform::kSeparator, start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

struct Reported {
    std::vector<std::pair<BOOL, std::string>> calls;
};

BOOL Collect(LPVOID data, BOOL add, LONG status, LPSTR name) {
    FUZZ_CHECK(status == SCC_STATUS_CONTROLLED);
    static_cast<Reported*>(data)->calls.emplace_back(add, name);
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& root = Root();
    std::vector<std::string> parts = fuzz::SplitAt(data, size, "\xff\xff");
    if (parts.size() > 4) parts.resize(4);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string file = root + kFolders[i] + "CVS/Entries";
        if (i < parts.size())
            FUZZ_CHECK(fuzz::WriteFile(file, parts[i]));
        else
            unlink(file.c_str());
    }

    ProviderContext context("cvs");
    context.workingDirectory = root;
    const int descriptors = fuzz::OpenDescriptors();
    EntriesMap map;
    const std::size_t count = context.ReadEntries(map, std::string());
    FUZZ_CHECK(count == map.size());
    FUZZ_CHECK(context.workingDirectory == root);
    FUZZ_CHECK(fuzz::OpenDescriptors() == descriptors);
    FUZZ_CHECK(map.size() <= FileLines(parts));
    for (const auto& entry : map) {
        FUZZ_CHECK(entry.first == Lower(entry.second.path));
        FUZZ_CHECK(SafeComponents(entry.second.path));
    }

    // The status query's own reader of the same tree: the same keys, the same times.
    {
        corvane::EntryTimes times;
        FUZZ_CHECK(corvane::ReadEntryTimes(context, times) == map.size());
        FUZZ_CHECK(context.workingDirectory == root);
        FUZZ_CHECK(fuzz::OpenDescriptors() == descriptors);
        for (const auto& entry : map) {
            const std::string longer = entry.first + "x";
            if (map.count(longer) == 0) FUZZ_CHECK(times.Find(longer.c_str()) == nullptr);
            const corvane::SYSTEMTIME* time = times.Find(entry.first.c_str());
            FUZZ_CHECK(time != nullptr && corvane::SameEntryTime(*time, entry.second.timestamp));
        }
    }

    // The status query on every record, and on paths that do not lie inside the folder.
    std::vector<std::string> paths;
    for (const auto& entry : map)
        paths.push_back(root + entry.second.path);
    const std::size_t inside = paths.size();
    paths.push_back(root.substr(0, root.size() - 1));
    paths.push_back(root);
    paths.push_back("/elsewhere/a.c");
    std::vector<LPCSTR> names;
    for (const std::string& path : paths)
        names.push_back(path.c_str());
    std::vector<LONG> statuses(paths.size(), -7);
    FUZZ_CHECK(corvane::QueryInfo(context, static_cast<LONG>(names.size()), names.data(), statuses.data()) ==
               SCC_OK);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i < inside) {
            // A record whose path holds a zero byte is cut there by the IDE's text; no record does.
            FUZZ_CHECK((statuses[i] & SCC_STATUS_CONTROLLED) != 0);
        } else {
            FUZZ_CHECK(statuses[i] == SCC_STATUS_NOTCONTROLLED);
        }
    }

    // The populate list of the working folder.
    Reported reported;
    LPCSTR folder = root.c_str();
    FUZZ_CHECK(corvane::PopulateList(context, SCC_COMMAND_GET, 1, &folder, Collect, &reported, nullptr,
                                     SCC_PL_DIR) == SCC_OK);
    // Paths the IDE cannot hold (SCC_MAX_PATH characters and more) are left out.
    std::size_t held = 0;
    for (const auto& entry : map)
        if ((root + entry.second.path).size() < static_cast<std::size_t>(SCC_MAX_PATH)) ++held;
    FUZZ_CHECK(reported.calls.size() == held + 1);
    FUZZ_CHECK(reported.calls[0].first == 0 && reported.calls[0].second == root);
    std::size_t i = 1;
    for (const auto& entry : map) {
        if ((root + entry.second.path).size() >= static_cast<std::size_t>(SCC_MAX_PATH)) continue;
        FUZZ_CHECK(reported.calls[i].first != 0);
        FUZZ_CHECK(reported.calls[i].second == root + entry.second.path);
        ++i;
    }
    return 0;
}
