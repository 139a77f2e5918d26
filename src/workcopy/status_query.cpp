// The status query: what the IDE is told about each file comes from the working copy alone. A file is
// controlled when the Entries files list it, checked out when it is writable on disk, and modified
// when its last-write time differs from the time its Entries line records.
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/workcopy.h"

#include <cstring>

namespace corvane {

namespace {

constexpr LONG kCheckedOutByUser = SCC_STATUS_CHECKEDOUT | SCC_STATUS_OUTBYUSER;

char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The part of `path` after the working folder `folder` (which ends with the separator), or null when
// the path does not lie inside it: when it is not longer than the folder or does not begin with it.
// The IDE may spell the folder in another letter case than the context holds it (Windows file names
// do not depend on case), so the folder is compared without regard to ASCII case. The comparison
// stops at the path's terminating NUL: nothing after it is read. `exact` tells whether the path
// spelled the folder as the context holds it.
const char* RelativePart(const char* path, const std::string& folder, bool& exact) {
    const std::size_t n = folder.size();
    // Most paths spell the folder as the context does: one comparison that stops at either NUL.
    exact = std::strncmp(path, folder.c_str(), n) == 0;
    if (exact) return path[n] == '\0' ? nullptr : path + n;
    for (std::size_t i = 0; i < n; ++i) {
        if (path[i] == '\0' || LowerChar(path[i]) != LowerChar(folder[i])) return nullptr;
    }
    return path[n] == '\0' ? nullptr : path + n;
}

} // namespace

SCCRTN QueryInfo(ProviderContext& context, LONG count, LPCSTR* paths, LPLONG statuses) {
    std::string& folder = context.workingDirectory;
    if (folder.empty() || folder.back() != platform::kSeparator) folder += platform::kSeparator;
    if (count <= 0) return SCC_OK;
    if (paths == nullptr || statuses == nullptr) return SCC_E_NONSPECIFICERROR;

    // The whole Entries tree of the working folder is read once, keeping only each record's time; each
    // file then costs one lookup and one file-system call.
    EntryTimes entries;
    ReadEntryTimes(context, entries);

    platform::FileStateReader reader(folder);
    platform::FileState state;
    for (LONG i = 0; i < count; ++i) {
        bool spelledAsHeld = false;
        const char* relative = paths[i] != nullptr ? RelativePart(paths[i], folder, spelledAsHeld) : nullptr;
        const SYSTEMTIME* recorded = relative != nullptr ? entries.Find(relative) : nullptr;
        if (recorded == nullptr) {
            statuses[i] = SCC_STATUS_NOTCONTROLLED;
            continue;
        }

        LONG status = SCC_STATUS_CONTROLLED;
        // One stat-like call answers both questions the Windows calls would ask separately (the
        // read-only attribute, and the directory search for the last-write time). A file that cannot
        // be found counts as read-only and unmodified.
        // The file is looked up from the working folder only where the IDE spelled that folder as the
        // context holds it: another letter case names another folder on a case-sensitive system.
        if (reader.Query(paths[i], state, spelledAsHeld ? relative : nullptr)) {
            if (!state.readOnly) status |= kCheckedOutByUser;
            if (!SameEntryTime(state.lastWrite, *recorded)) status |= SCC_STATUS_MODIFIED;
        }
        statuses[i] = status;
    }
    return SCC_OK;
}

} // namespace corvane
