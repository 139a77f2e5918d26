#include "workcopy/relative_names.h"

#include "cvs/quoting.h"
#include "platform/file_compare.h"
#include "platform/paths.h"

#include <cstring>

namespace corvane {

namespace {

// True when one of the components of `relative` is "..".
bool ClimbsOut(const std::string& relative) {
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = start;
        while (end < relative.size() && !platform::IsSeparator(relative[end]))
            ++end;
        if (end - start == 2 && relative[start] == '.' && relative[start + 1] == '.') return true;
        start = end + 1;
    }
    return false;
}

template <typename Path>
bool CutAll(const std::string& folder, LONG count, const Path* paths, std::vector<std::string>& names) {
    if (count <= 0) {
        names.clear();
        return true;
    }
    if (paths == nullptr) return false;
    std::vector<std::string> cut(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i)
        if (!CutRelativeName(folder, paths[i], cut[static_cast<std::size_t>(i)])) return false;
    names.swap(cut);
    return true;
}

template <typename Path>
bool BuildList(const std::string& folder, LONG count, const Path* paths, std::string& fileList) {
    std::vector<std::string> names;
    if (!CutAll(folder, count, paths, names)) return false;
    std::string list;
    for (const std::string& name : names)
        AppendToFileList(list, name);
    fileList = list;
    return true;
}

} // namespace

std::string WithTrailingSeparator(const std::string& folder) {
    if (folder.empty() || folder.back() == platform::kSeparator) return folder;
    return folder + platform::kSeparator;
}

bool CutRelativeName(const std::string& folder, LPCSTR path, std::string& relative) {
    const std::string prefix = WithTrailingSeparator(folder);
    if (path == nullptr || prefix.empty()) return false;
    const std::size_t length = std::strlen(path);
    const std::size_t cut = prefix.size();
    if (length <= cut || !platform::SamePathPrefix(path, prefix.c_str(), cut)) return false;
    std::string rest(path + cut, length - cut);
    if (platform::IsSeparator(rest.front()) || ClimbsOut(rest)) return false;
    relative = rest;
    return true;
}

bool CutRelativeNames(const std::string& folder, LONG count, const LPCSTR* paths,
                      std::vector<std::string>& names) {
    return CutAll(folder, count, paths, names);
}

bool BuildRelativeFileList(const std::string& folder, LONG count, const LPCSTR* paths,
                           std::string& fileList) {
    return BuildList(folder, count, paths, fileList);
}

bool BuildRelativeFileList(const std::string& folder, LONG count, const LPSTR* paths, std::string& fileList) {
    return BuildList(folder, count, paths, fileList);
}

} // namespace corvane
