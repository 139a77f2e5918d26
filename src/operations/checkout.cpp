// Check-out and undo check-out. A controlled file counts as checked out while it is writable, so both
// have the client fetch the named files again with an update: writable for a check-out, read-only for
// an undo. Both bring the files to the repository's current version.
//
// Nothing of the user's is thrown away. A check-out leaves a file that is already writable alone (it is
// already checked out), and a read-only file that holds changes of its own is made writable and
// updated in place, so that the client merges the repository's changes into it. The undo discards
// local edits, which is its purpose, but the replaced copy is kept beside the file as the client keeps
// one (".#name.revision"). A file the Entries do not list is never moved: the client says what it
// makes of it, and a file that it leaves unlisted is not under control, which the call answers.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "platform/files.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <string>
#include <vector>

namespace corvane {

namespace {

// A file (not a folder) that exists and is writable: already checked out.
bool IsWritableFile(const platform::FileState& state) {
    return state.exists && !state.readOnly && !state.directory;
}

SCCRTN Refetch(ProviderContext& context, LONG count, LPCSTR* paths, bool writable) {
    // Every name is checked before anything is touched: one path outside the folder refuses the call.
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    if (names.empty()) return SCC_OK;

    const EntriesMap entries = EntriesOfWorkingFolder(context);

    std::vector<std::string> listed;
    std::vector<std::size_t> unlisted; // the files the Entries do not list
    FreshCopies copies(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = paths[i];
        // One look at the file for everything below.
        platform::FileState state;
        platform::QueryFileState(path, state);
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (writable && IsWritableFile(state) && record != nullptr) continue;
        if (record == nullptr) unlisted.push_back(i);
        if (record != nullptr) {
            const bool changed = DiffersFromRecord(state, *record);
            if (writable && changed) {
                // Its changes stay: writable now, and the client merges into it.
                platform::SetReadOnly(path, false);
            } else if (!copies.SetAside(path, names[i], changed ? record->revision : std::string())) {
                ReportError(context,
                            "The local copy of " + path + " could not be moved aside; nothing was fetched");
                return SCC_E_ACCESSFAILURE;
            }
        }
        listed.push_back(names[i]);
    }
    // Every named file already checked out: an update without names would cover the whole folder.
    if (listed.empty()) return SCC_OK;

    // writableCheckout is forced for this one run.
    RestoreOnExit<bool> forced(context.writableCheckout);
    context.writableCheckout = writable;
    // As many runs as the command line needs; the call reports the first failure, and every run's
    // files are settled below by what the client wrote.
    SCCRTN failure = SCC_OK;
    const int result = context.UpdateBatches(listed, [&](const FileBatch&) {
        const SCCRTN code = ReportFailedRun(context);
        if (failure == SCC_OK) failure = code;
    });
    // A file the client did not write afresh (or not whole) is put back as it was, and the call reports
    // the failure.
    EntriesMap after;
    if (result != 0 || !unlisted.empty()) after = EntriesOfWorkingFolder(context);
    const bool allFresh = copies.Settle(result != 0 ? &after : nullptr);
    // A file the client did not take under control either (it only says to add it, and ends well) is
    // not checked out or undone: the call says so.
    bool allControlled = true;
    for (std::size_t i : unlisted) {
        if (FindEntry(after, names[i]) != nullptr) continue;
        ReportError(context, std::string(paths[i]) + " is not under source control; add it first");
        allControlled = false;
    }
    if (failure != SCC_OK) return failure;
    if (!allFresh) {
        ReportError(context, "The CVS client did not fetch every file; the local copies stay as they were");
        return SCC_E_NONSPECIFICERROR;
    }
    return allControlled ? SCC_OK : SCC_E_FILENOTCONTROLLED;
}

} // namespace

SCCRTN CheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LPCSTR, LONG) {
    return Refetch(context, count, paths, true);
}

SCCRTN UncheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG) {
    return Refetch(context, count, paths, false);
}

} // namespace corvane
