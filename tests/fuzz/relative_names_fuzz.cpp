// Cutting the IDE's paths into names relative to a folder. The input is cut at zero bytes: the first
// part is the folder, the others paths (an IDE's text ends at its zero byte, so none holds one).
//
// Properties: a path that is cut gives the text after the folder and its separator, which is not empty,
// does not begin with a separator and has no ".." component; a path that is refused leaves the name
// unchanged; the lists are all or nothing, in the IDE's order; the file list splits back (C run-time
// rules) into the names, a name beginning with '-' as ./name.
#include "cvs/quoting.h"
#include "fuzz_support.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "workcopy/relative_names.h"

#include <string>
#include <vector>

namespace {

bool HasParentComponent(const std::string& name) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < name.size() && !platform::IsSeparator(name[end]))
            ++end;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return true;
        if (end >= name.size()) return false;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = fuzz::SplitAt(data, size, std::string(1, '\0'));
    const std::string& folder = parts[0];
    const std::vector<std::string> paths(parts.begin() + 1, parts.end());
    const std::string prefix = corvane::WithTrailingSeparator(folder);
    FUZZ_CHECK(folder.empty()
                   ? prefix.empty()
                   : prefix.size() >= folder.size() && prefix.compare(0, folder.size(), folder) == 0 &&
                         prefix.back() == platform::kSeparator);

    bool all = true;
    std::vector<std::string> cut;
    std::vector<LPCSTR> ide;
    std::vector<std::vector<char>> writable;
    std::vector<LPSTR> ideWritable;
    for (const std::string& path : paths) {
        std::string name = "\x01unchanged";
        const bool inside = corvane::CutRelativeName(folder, path.c_str(), name);
        if (inside) {
            FUZZ_CHECK(path.size() > prefix.size() && name == path.substr(prefix.size()));
            FUZZ_CHECK(!platform::IsSeparator(name[0]));
            FUZZ_CHECK(!HasParentComponent(name));
            cut.push_back(name);
        } else {
            FUZZ_CHECK(name == "\x01unchanged");
            all = false;
        }
        ide.push_back(path.c_str());
        writable.emplace_back(path.begin(), path.end());
        writable.back().push_back('\0');
        ideWritable.push_back(writable.back().data());
    }
    std::string untouched = "\x01unchanged";
    FUZZ_CHECK(!corvane::CutRelativeName(folder, nullptr, untouched) && untouched == "\x01unchanged");

    const LONG count = static_cast<LONG>(paths.size());
    std::vector<std::string> names{"\x01unchanged"};
    const bool listed = corvane::CutRelativeNames(folder, count, ide.data(), names);
    FUZZ_CHECK(listed == all);
    FUZZ_CHECK(listed ? names == cut : names == std::vector<std::string>{"\x01unchanged"});

    std::string fileList = "\x01unchanged", writableList = "\x01unchanged";
    FUZZ_CHECK(corvane::BuildRelativeFileList(folder, count, ide.data(), fileList) == all);
    FUZZ_CHECK(corvane::BuildRelativeFileList(folder, count, ideWritable.data(), writableList) == all);
    FUZZ_CHECK(fileList == writableList);
    if (!all) {
        FUZZ_CHECK(fileList == "\x01unchanged");
        return 0;
    }
    std::vector<std::string> expected{"prog"};
    for (const std::string& name : cut)
        expected.push_back(name[0] == '-' ? std::string(".") + platform::kSeparator + name : name);
    FUZZ_CHECK(platform::SplitCommandLine("prog" + fileList) == expected);
    return 0;
}
