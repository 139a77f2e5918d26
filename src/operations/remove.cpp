// Remove: the client deletes the named files and schedules their removal; the next commit that covers
// them takes the removal to the repository. Only files the Entries list are handed to the client: its
// forced remove would delete a file it does not know without a word, so a name that is not under
// control refuses the whole call before anything is run. A file with changes of the user's is copied
// first to ".#name.revision" beside it, as the client keeps replaced copies. With the Advanced options
// the removal is committed at once with the comment, and the local files may stay, no longer under
// control: they are copied aside first and come back once the removal is committed.
#include "context/client_report.h"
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

const char* const kRemovedComment = "The file is removed.";

// After a removal the user asked to keep the local files of: once the removal is committed, each copy
// goes back to its file's name, no longer under control. Otherwise (a commit that failed, a name taken
// since) the copy stays where it is and the user is told where.
void KeepLocalFiles(ProviderContext& context, const std::vector<std::string>& names, LPCSTR* paths,
                    const std::vector<std::string>& copies, bool committed) {
    const EntriesMap after = EntriesOfWorkingFolder(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (copies[i].empty()) continue;
        if (committed && FindEntry(after, names[i]) == nullptr && !platform::PathTaken(paths[i]) &&
            platform::MoveFileTo(copies[i], paths[i])) {
            platform::SetReadOnly(paths[i], false);
            TextOutLines(context, std::string(paths[i]) + " stays on disk, no longer under source control",
                         SCC_MSG_INFO);
            continue;
        }
        TextOutLines(context, std::string("Your copy of ") + paths[i] + " is kept as " + copies[i],
                     SCC_MSG_WARNING);
    }
}

} // namespace

SCCRTN RemoveFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LPCSTR comment, LONG,
                   LPCMDOPTS commandOptions) {
    RemoveChoice choice;
    if (!RemoveChoiceOf(context, commandOptions, choice)) return SCC_E_NONSPECIFICERROR;
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    // Without names the client's forced remove would delete every file of the folder.
    if (names.empty()) return SCC_OK;

    const EntriesMap entries = EntriesOfWorkingFolder(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (FindEntry(entries, names[i]) == nullptr) {
            ReportError(context, std::string(paths[i]) + " is not under source control; nothing was removed");
            return SCC_E_FILENOTCONTROLLED;
        }
    }
    // The files the user keeps are copied aside too; they come back once the removal is committed.
    std::vector<std::string> copies(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (platform::IsLink(paths[i])) continue;
        const bool keep = choice.keepLocal && platform::IsPlainFile(paths[i]);
        if (!keep && !DiffersFromRecord(paths[i], *record)) continue;
        const std::string kept = KeptCopyName(paths[i], record->revision);
        copies[i] = kept;
        if (!platform::CopyFileTo(paths[i], kept)) {
            ReportError(context, std::string("Your changes to ") + paths[i] +
                                     " could not be copied aside; nothing was removed");
            return SCC_E_ACCESSFAILURE;
        }
        if (!keep)
            TextOutLines(context, std::string("Your changes to ") + paths[i] + " are kept as " + kept,
                         SCC_MSG_WARNING);
    }
    // The client deletes each file before it schedules it; a Windows client cannot delete a read-only
    // file (the usual state of a file not checked out), says so and leaves it unscheduled.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!platform::IsLink(paths[i])) platform::SetReadOnly(paths[i], false);
    // As many runs as the command line needs; a run that failed fails the call, the others' files are
    // scheduled all the same.
    SCCRTN failure = SCC_OK;
    context.RemoveBatches(names, [&](const FileBatch&) {
        const SCCRTN code = ReportFailedRun(context);
        if (failure == SCC_OK) failure = code;
    });
    if (failure != SCC_OK) {
        // The files of the runs that did go are deleted: the user is told where the copies are.
        if (choice.keepLocal) KeepLocalFiles(context, names, paths, copies, false);
        return failure;
    }
    // The client ends with 0 also when it could not delete a file ("1 file exists; remove it first"):
    // a file is removed only when its record says so.
    const EntriesMap after = EntriesOfWorkingFolder(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const EntryRecord* record = FindEntry(after, names[i]);
        if (record != nullptr && MarksRemoval(record->revision)) continue;
        platform::FileState state;
        if (record == nullptr && !(platform::QueryFileState(paths[i], state) && state.exists)) continue;
        ReportError(context, std::string(paths[i]) + " could not be removed; it stays under source control");
        failure = SCC_E_NONSPECIFICERROR;
    }
    if (failure == SCC_OK && choice.commitNow) {
        const std::string message =
            comment != nullptr && comment[0] != '\0' ? std::string(comment) : std::string(kRemovedComment);
        context.CommitBatches(message, names, [&](const FileBatch&) {
            const SCCRTN code = ReportFailedRun(context);
            if (failure == SCC_OK) failure = code;
        });
    }
    if (choice.keepLocal) KeepLocalFiles(context, names, paths, copies, failure == SCC_OK);
    return failure;
}

} // namespace corvane
