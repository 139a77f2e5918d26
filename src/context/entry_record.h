// One file line of a CVS/Entries file and the map of every file of a working-copy tree, which the
// context's Entries reader fills.
#pragma once

#include "platform/files.h"

#include <map>
#include <string>

namespace corvane {

using SYSTEMTIME = platform::SystemTime;

struct EntryRecord {
    std::string revision;
    SYSTEMTIME timestamp;
    std::string options;
    std::string tagDate;
    // The file's relative path as the Entries files write it (the key is its lower-cased form), so that
    // a file system that tells letter case apart finds the file under its own name.
    std::string path;
};

// Whether a revision as the Entries write it ("-1.2") says that the file is removed here and the removal
// not committed yet.
inline bool MarksRemoval(const std::string& revision) {
    return !revision.empty() && revision[0] == '-';
}

// Key: the file's path relative to the folder the read started in, folders joined by the platform
// separator, ASCII letters lower-cased.
using EntriesMap = std::map<std::string, EntryRecord>;

} // namespace corvane
