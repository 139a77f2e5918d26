// Folder status: whether a folder is a working folder of the repository, answered from its own CVS
// folder alone. A folder is controlled when its CVS folder holds the Entries and Repository files the
// client needs to work in it; it is controlled and empty when no record names a file of the
// repository in it or in any working folder below it (a folder just made in the repository, or one
// whose every file is only scheduled for adding).
#include "context/scoped_fields.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "workcopy/workcopy.h"

#include <string>

namespace corvane {

namespace {

bool IsFile(const std::string& path) {
    platform::FileState state;
    return platform::QueryFileState(path, state) && state.exists && !state.directory;
}

// Whether any record of `entries` names a file that the repository holds (a revision other than the
// "0" of a file scheduled for adding).
bool NamesRepositoryFile(const EntriesMap& entries) {
    for (const auto& [key, record] : entries)
        if (record.revision != "0") return true;
    return false;
}

LONG StatusOfFolder(ProviderContext& context, const std::string& folder) {
    std::string admin = folder;
    if (admin.empty() || !platform::IsSeparator(admin.back())) admin += platform::kSeparator;
    const std::string working = admin;
    admin += "CVS";
    admin += platform::kSeparator;
    if (!IsFile(admin + "Entries") || !IsFile(admin + "Repository")) return SCC_DIRSTATUS_NOTCONTROLLED;

    RestoreOnExit<std::string> guard(context.workingDirectory, context.workingDirectory);
    context.workingDirectory = working;
    // The folder's own records first: most controlled folders hold files, and the tree below is then
    // not read at all.
    EntriesMap entries;
    context.ReadEntries(entries, std::string(), false);
    if (NamesRepositoryFile(entries)) return SCC_DIRSTATUS_CONTROLLED;
    entries.clear();
    context.ReadEntries(entries, std::string(), true);
    return NamesRepositoryFile(entries) ? SCC_DIRSTATUS_CONTROLLED
                                        : SCC_DIRSTATUS_CONTROLLED | SCC_DIRSTATUS_EMPTYPROJ;
}

} // namespace

SCCRTN DirQueryInfo(ProviderContext& context, LONG count, LPCSTR* folders, LPLONG statuses) {
    if (count <= 0) return SCC_OK;
    if (folders == nullptr || statuses == nullptr) return SCC_E_NONSPECIFICERROR;
    for (LONG i = 0; i < count; ++i)
        statuses[i] = folders[i] == nullptr || folders[i][0] == '\0' ? SCC_DIRSTATUS_NOTCONTROLLED
                                                                     : StatusOfFolder(context, folders[i]);
    return SCC_OK;
}

} // namespace corvane
