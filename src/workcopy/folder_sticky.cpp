#include "workcopy/folder_sticky.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace corvane {

FolderSticky StickyOfFolder(const std::string& folder) {
    FolderSticky sticky;
    // No folder is no working copy (not the root folder's CVS/Tag).
    if (folder.empty()) return sticky;
    std::string path = folder;
    if (path.empty() || !platform::IsSeparator(path.back())) path += platform::kSeparator;
    path += "CVS";
    path += platform::kSeparator;
    path += "Tag";
    platform::ReadOnlyFile file;
    if (!file.Open(path)) return sticky;
    char buffer[512];
    std::size_t got = 0;
    if (!file.Read(buffer, sizeof buffer, got) || got < 2) return sticky;
    std::string line(buffer, got);
    line = line.substr(0, line.find_first_of("\r\n"));
    if (line.size() < 2) return sticky;
    switch (line[0]) {
    case 'T':
        sticky.kind = FolderSticky::Kind::Branch;
        break;
    case 'N':
        sticky.kind = FolderSticky::Kind::Tag;
        break;
    case 'D':
        sticky.kind = FolderSticky::Kind::Date;
        break;
    default:
        return sticky;
    }
    sticky.value = line.substr(1);
    return sticky;
}

std::string DescribeSticky(const FolderSticky& sticky) {
    switch (sticky.kind) {
    case FolderSticky::Kind::Branch:
        return "on branch " + sticky.value;
    case FolderSticky::Kind::Tag:
        return "at tag " + sticky.value;
    case FolderSticky::Kind::Date:
        return "at the date " + sticky.value;
    case FolderSticky::Kind::None:
        break;
    }
    return "on the trunk";
}

} // namespace corvane
