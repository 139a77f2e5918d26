#include "workcopy/folder_sticky.h"

#include "platform/paths.h"
#include "workcopy/admin_files.h"

namespace corvane {

FolderSticky StickyOfFolder(const std::string& folder) {
    FolderSticky sticky;
    // No folder is no working copy (not the root folder's CVS/Tag).
    if (folder.empty()) return sticky;
    std::string path = folder;
    if (!platform::IsSeparator(path.back())) path += platform::kSeparator;
    const std::string line = AdminFileLine(path, "Tag");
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
