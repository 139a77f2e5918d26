// The sticky tag, branch or date of a working folder, as the client records it in the folder's CVS/Tag
// file: "T" and a branch name, "N" and a tag that is not a branch, "D" and a date. Read from the file
// alone, with no run of the client.
#pragma once

#include <string>

namespace corvane {

struct FolderSticky {
    enum class Kind { None, Branch, Tag, Date };
    Kind kind = Kind::None;
    std::string value; // the name, or the date as the client wrote it ("2026.12.20.00.00.00")
};

// The sticky of `folder` (with or without its trailing separator); None when the folder has no Tag
// file or one this reader does not know.
FolderSticky StickyOfFolder(const std::string& folder);

// One line for the user: "on branch br1", "at tag rel1", "at the date 2026.12.20.00.00.00", "on the
// trunk".
std::string DescribeSticky(const FolderSticky& sticky);

} // namespace corvane
