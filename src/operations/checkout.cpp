// Check-out and undo check-out. A controlled file counts as checked out while it is writable, so both
// have the client update the named files: writable for a check-out, read-only for an undo. Both bring
// the files to the repository's current version.
//
// Nothing of the user's is thrown away, and nothing is rewritten that need not be. A file the working
// copy's records show unmodified since its base revision is left to the client's update as it is
// (brought up to date when the repository has a newer revision, not touched otherwise), and only its
// read-only attribute is changed. A check-out leaves a file that is already writable alone (it is
// already checked out), and a read-only file that holds changes of its own is made writable and
// updated in place, so that the client merges the repository's changes into it. The undo discards
// local edits, which is its purpose: a modified file is moved aside for the client to write afresh, and
// the replaced copy is kept beside it (".#name.revision.kept"). A file added and never committed has no
// repository copy: it stays as it is, still added, and the call says so. A file the Entries do not list
// is never moved: the client says what it makes of it, and a file that it leaves unlisted is not under
// control, which the call answers.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "operations/fresh_copies.h"
#include "operations/operations.h"
#include "operations/options_record.h"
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

    const EntriesMap entries = EntriesOfFoldersOf(context, names);

    std::vector<std::string> listed;
    std::vector<std::string> unmodified; // left to the client; their attribute is set after the run
    std::vector<std::size_t> unlisted; // the files the Entries do not list
    bool addedStays = false;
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
            if (!writable && IsAddedNotCommitted(*record)) {
                TellAddedStays(context, path);
                addedStays = true;
                continue;
            }
            const bool changed = DiffersFromRecord(state, *record);
            if (writable && changed) {
                // Its changes stay: writable now, and the client merges into it.
                platform::SetReadOnly(path, false);
            } else if (state.exists && !changed) {
                unmodified.push_back(path);
                copies.LeaveToClient(path, names[i]);
            } else if (!copies.SetAside(path, names[i], changed ? record->revision : std::string())) {
                ReportError(context,
                            "The local copy of " + path + " could not be moved aside; nothing was fetched");
                return SCC_E_ACCESSFAILURE;
            }
        }
        listed.push_back(names[i]);
    }
    // An undo cannot take back an add that was never committed.
    const SCCRTN answer = addedStays ? SCC_E_NONSPECIFICERROR : SCC_OK;
    // Every named file already checked out: an update without names would cover the whole folder.
    if (listed.empty()) return answer;

    // writableCheckout is forced for this one run.
    RestoreOnExit<bool> forced(context.writableCheckout);
    context.writableCheckout = writable;
    // As many runs as the command line needs; the call reports the first failure, and every run's
    // files are settled below by what the client wrote.
    SCCRTN failure = SCC_OK;
    const int result = UpdateFilesInTheirFolder(context, listed, failure);
    // A file the client did not write afresh (or not whole) is put back as it was, and the call reports
    // the failure.
    EntriesMap after;
    if (result != 0 || !unlisted.empty()) after = EntriesOfFoldersOf(context, listed);
    const bool allFresh = copies.Settle(result != 0 ? &after : nullptr);
    // A file the client did not take under control either (it only says to add it, and ends well) is
    // not checked out or undone: the call says so.
    bool allControlled = true;
    for (std::size_t i : unlisted) {
        if (FindEntry(after, names[i]) != nullptr) continue;
        ReportError(context, std::string(paths[i]) + " is not under source control; add it first");
        allControlled = false;
    }
    // An unmodified file the client left as it was gets the attribute the call gives: read-only after
    // an undo whatever the run did (it holds nothing of the user's), writable after a check-out that
    // succeeded.
    if (!writable || result == 0)
        for (const std::string& path : unmodified)
            if (platform::IsPlainFile(path)) platform::SetReadOnly(path, !writable);
    if (failure != SCC_OK) return failure;
    if (!allFresh) {
        ReportError(context, "The CVS client did not fetch every file; the local copies stay as they were");
        return SCC_E_NONSPECIFICERROR;
    }
    return allControlled ? answer : SCC_E_FILENOTCONTROLLED;
}

} // namespace

SCCRTN CheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LPCSTR, LONG,
                     LPCMDOPTS commandOptions) {
    GetChoice choice;
    if (!GetChoiceOf(context, commandOptions, SCC_COMMAND_CHECKOUT, choice)) return SCC_E_NONSPECIFICERROR;
    RestoreOnExit<std::string> restore(context.updateOptions, context.updateOptions);
    context.updateOptions = UpdateOptionsOf(choice);
    return Refetch(context, count, paths, true);
}

SCCRTN UncheckoutFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG,
                       LPCMDOPTS commandOptions) {
    UndoChoice choice;
    if (!UndoChoiceOf(context, commandOptions, choice)) return SCC_E_NONSPECIFICERROR;
    RestoreOnExit<std::string> restore(context.updateOptions, context.updateOptions);
    if (choice.backToTrunk) context.updateOptions += "-A ";
    return Refetch(context, count, paths, false);
}

} // namespace corvane
