// The listings of "ls" and "info" and the Select a Project list they fill. The input is the client's
// output; the parsers get it up to its first zero byte, as RunListing hands it on.
//
// Properties: each module is a non-empty line of the listing after the header, without its line feed,
// never "CVSROOT", in the listing's order; each protocol is a non-empty first word of a line after the
// two header lines; the Select a Project dialog offers exactly the modules, sorted without regard to
// letter case. A folder listing in the form of CVS/Entries gives only names a working folder can hold
// (not empty, not "." or "..", no separator, no folder named CVS), folders first.
#include "fuzz_support.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "project/add_from_scc.h"
#include "project/select_project.h"
#include "resources/resource.h"
#include "settings/general_page.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The lines of `text` after its first `skip` lines, each without its line feed and one carriage return.
std::vector<std::string> LinesAfter(const std::string& text, int skip) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (int i = 0; i < skip; ++i) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::string listing(text, strnlen(text, size));

    const std::vector<std::string> modules = corvane::ModuleListOf(listing);
    std::vector<std::string> expected;
    for (const std::string& line : LinesAfter(listing, 1))
        if (!line.empty() && line != "CVSROOT") expected.push_back(line);
    FUZZ_CHECK(modules == expected);
    for (const std::string& module : modules)
        FUZZ_CHECK(module.find('\n') == std::string::npos);

    const std::vector<std::string> protocols = corvane::ProtocolListOf(listing);
    std::vector<std::string> words;
    for (const std::string& line : LinesAfter(listing, 2)) {
        const std::string word = line.substr(0, line.find(' '));
        if (!word.empty()) words.push_back(word);
    }
    FUZZ_CHECK(protocols == words);

    const std::vector<corvane::RepositoryItem> items = corvane::FolderListingOf(listing, 1);
    FUZZ_CHECK(items.size() <= LinesAfter(listing, 1).size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const corvane::RepositoryItem& item = items[i];
        FUZZ_CHECK(!item.name.empty() && item.name != "." && item.name != "..");
        FUZZ_CHECK(item.name.find_first_of("/\\\n") == std::string::npos);
        FUZZ_CHECK(!(item.folder && item.name == "CVS"));
        FUZZ_CHECK(i == 0 || item.folder <= items[i - 1].folder);
    }

    // The dialog, answered by a responder that reads its list and cancels.
    std::vector<std::string> shown;
    platform::ui::Headless::Instance().Reset();
    platform::ui::Headless::Instance().PushResponder([&shown](platform::ui::Request& request) {
        if (auto* dialog = platform::ui::DialogOf<corvane::CDlgSelProj>(request))
            shown = dialog->Get(IDC_SELPROJ_LIST).items;
        return platform::ui::kIdCancel;
    });
    corvane::CDlgSelProj dialog(modules, nullptr);
    FUZZ_CHECK(dialog.DoModal() == platform::ui::kIdCancel);
    FUZZ_CHECK(dialog.selectedModule.empty());
    FUZZ_CHECK(shown.size() == modules.size());
    for (std::size_t i = 1; i < shown.size(); ++i)
        FUZZ_CHECK(CompareNoCase(shown[i - 1], shown[i]) <= 0);
    std::vector<std::string> sortedShown = shown, sortedModules = modules;
    std::sort(sortedShown.begin(), sortedShown.end());
    std::sort(sortedModules.begin(), sortedModules.end());
    FUZZ_CHECK(sortedShown == sortedModules);
    platform::ui::Headless::Instance().Reset();
    return 0;
}
