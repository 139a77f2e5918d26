// Populate list: when the IDE's names are folders, each folder in the IDE's list is replaced by the
// files its Entries files list (recursively), every one reported as controlled. A list of files is left
// as it is. Nothing on disk is changed: local files are never deleted here.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "platform/paths.h"
#include "workcopy/workcopy.h"

#include <string>

namespace corvane {

namespace {

// How much of a name too long for the IDE the warning shows.
constexpr std::size_t kShownNameStart = 60;

// The callback takes a writable text: hand it our own copy, never the IDE's input string.
bool Report(POPLISTFUNC populate, LPVOID callerData, BOOL add, std::string& path) {
    return populate(callerData, add, SCC_STATUS_CONTROLLED, &path[0]) != 0;
}

} // namespace

SCCRTN PopulateList(ProviderContext& context, LONG /*command*/, LONG count, LPCSTR* paths,
                    POPLISTFUNC populate, LPVOID callerData, LPLONG /*statuses*/, LONG options) {
    // Only folders are expanded; a list of files stays as the IDE has it.
    if ((options & SCC_PL_DIR) == 0) return SCC_OK;
    if (count <= 0) return SCC_OK;
    if (paths == nullptr || populate == nullptr) return SCC_E_NONSPECIFICERROR;

    RestoreOnExit<std::string> restore(context.workingDirectory);
    std::string path;
    for (LONG i = 0; i < count; ++i) {
        if (paths[i] == nullptr) return SCC_E_NONSPECIFICERROR;
        // The folder itself leaves the IDE's list ...
        path.assign(paths[i]);
        if (!Report(populate, callerData, 0, path)) return SCC_E_NONSPECIFICERROR;

        // ... and the files its Entries list take its place, in key order. The folder is joined to the
        // keys with one separator, also when the IDE wrote it with a trailing one, so that every path
        // reported has the form the status query and the operations cut against the working folder.
        std::string folder = paths[i];
        if (folder.empty() || folder.back() != platform::kSeparator) folder += platform::kSeparator;
        EntriesMap entries;
        context.workingDirectory = folder;
        context.ReadEntries(entries, std::string());
        for (const auto& entry : entries) {
            path.assign(folder);
            path.append(entry.second.path);
            // The IDE keeps the paths it is given in buffers of SCC_MAX_PATH characters: a longer one
            // (an Entries line the IDE could not have written) is left out, and the IDE is told.
            if (path.size() >= static_cast<std::size_t>(SCC_MAX_PATH)) {
                TextOutLines(context,
                             "A file of " + folder + " is left out of the list: its path of " +
                                 std::to_string(path.size()) + " characters is longer than the IDE holds (" +
                                 path.substr(folder.size(), kShownNameStart) + "...)",
                             SCC_MSG_WARNING);
                continue;
            }
            if (!Report(populate, callerData, 1, path)) return SCC_E_NONSPECIFICERROR;
        }
    }
    return SCC_OK;
}

} // namespace corvane
