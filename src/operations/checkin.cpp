// Check-in: one commit of the named files with the comment the user typed. Once the commit succeeded,
// the files become read-only unless the IDE keeps them checked out, which is what ends a check-out
// here; a commit that failed leaves them as they were, writable and checked out, so that nothing
// treats the user's edits as checked in. A failed commit shows the client's messages through the
// IDE's text-out function and offers an update, which merges the repository's newer revisions into
// the local files so that the user can check in again; the files were not checked in, and the call
// says so: SCC_E_VERIFYMERGE after a clean merge, SCC_E_FIXMERGE when the update left conflicts.
#include "context/batch.h"
#include "context/client_report.h"
#include "operations/operations.h"
#include "operations/options_record.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane {

namespace {

constexpr const char* kEmptyComment = "no message";
constexpr const char* kUpdateQuestion =
    "There are some errors when committing.\nDo you want to update your local file(s) with the file(s) in "
    "repository?\nThey will be merged together if they are different.";
constexpr const char* kQuestionCaption = "Corvane";

// Whether the update's output names a file with conflicts: a line "C name", or the client's warning.
bool LeftConflicts(const std::string& output) {
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.compare(0, 2, "C ") == 0 || line.find("conflicts during merge") != std::string::npos ||
            line.find("had a conflict and has not been modified") != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// A file saved without a change is no change to the client: its commit commits nothing and leaves the
// file's record with the time it had, so the file would read as modified for ever (and the next Get
// would set it aside as the user's edits). An update of such files fetches nothing, since they are the
// revision they name, and has the client record their time; each keeps its read-only state.
void RecordUnchangedFiles(ProviderContext& context, const std::vector<std::string>& names, LPSTR* paths,
                          const std::vector<bool>& committed) {
    const EntriesMap entries = EntriesOfWorkingFolder(context);
    std::vector<std::string> unchanged;
    std::vector<std::pair<std::string, bool>> states;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!committed[i]) continue;
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (record == nullptr || MarksRemoval(record->revision)) continue;
        platform::FileState state;
        if (!platform::QueryFileState(paths[i], state) || !DiffersFromRecord(state, *record)) continue;
        unchanged.push_back(names[i]);
        states.emplace_back(paths[i], state.readOnly);
    }
    if (unchanged.empty()) return;
    context.UpdateBatches(unchanged, [](const FileBatch&) {});
    for (const auto& [path, readOnly] : states)
        platform::SetReadOnly(path, readOnly);
}

} // namespace

SCCRTN CheckinFiles(ProviderContext& context, HWND hWnd, LONG count, LPSTR* paths, LPCSTR comment,
                    LONG options, LPCMDOPTS commandOptions) {
    CheckinChoice choice;
    if (!CheckinChoiceOf(context, commandOptions, choice)) return SCC_E_NONSPECIFICERROR;
    if (choice.keepCheckedOut) options |= SCC_KEEP_CHECKEDOUT;
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    // A file that is gone is checked in only as a removal the user scheduled. The Entries are read
    // only when a file is gone, not for every check-in.
    EntriesMap entries;
    bool entriesRead = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (platform::PathTaken(paths[i])) continue;
        if (!entriesRead) {
            entries = EntriesOfWorkingFolder(context);
            entriesRead = true;
        }
        const EntryRecord* record = FindEntry(entries, names[i]);
        if (record != nullptr && MarksRemoval(record->revision)) continue;
        ReportError(context, std::string("The file ") + paths[i] + " does not exist");
        return SCC_E_FILENOTEXIST;
    }

    const std::string message = comment != nullptr && comment[0] != '\0' ? comment : kEmptyComment;
    context.output.Clear();
    // As many commit runs as the command line needs, each with the same comment. The files of a run
    // that succeeded are checked in whatever the others did; those of a run that failed stay checked
    // out, and the first failure is the call's. No names: one commit of everything below the folder.
    SCCRTN failure = SCC_OK;
    std::vector<bool> committed(names.size(), true);
    std::vector<std::string> notCommitted;
    const auto commitFailed = [&](const FileBatch& batch) {
        const SCCRTN code = ReportFailedRun(context, SCC_E_CHECKINCONFLICT);
        if (failure == SCC_OK) failure = code;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            committed[i] = false;
            notCommitted.push_back(names[i]);
        }
    };
    if (names.empty()) {
        if (context.Commit(message, std::string()) != 0) commitFailed(FileBatch());
    } else {
        context.CommitBatches(message, names, commitFailed);
        if (failure != SCC_I_OPERATIONCANCELED) RecordUnchangedFiles(context, names, paths, committed);
    }
    // A file kept checked out stays writable even where the client wrote it anew read-only (a working
    // folder fetched read-only, a file on a branch whose commit the client records by rewriting it).
    const bool keep = (options & SCC_KEEP_CHECKEDOUT) != 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (committed[i] && platform::IsPlainFile(paths[i])) platform::SetReadOnly(paths[i], !keep);
    }
    if (failure == SCC_OK) return SCC_OK;
    // A cancelled check-in offers nothing more: the user asked for it to stop.
    if (failure == SCC_I_OPERATIONCANCELED) return failure;

    // In a batch the user is asked once, and the answer stands for the batch's other check-ins.
    const int answer = AskOncePerBatch(kUpdateQuestion, [&] {
        return platform::ui::MessageBox(hWnd, kUpdateQuestion, kQuestionCaption,
                                        platform::ui::kMbOkCancel | platform::ui::kMbIconQuestion);
    });
    if (answer != platform::ui::kIdOk) return failure;

    // The update covers the files that were not checked in.
    context.output.Clear();
    SCCRTN updateFailure = SCC_OK;
    const auto updateFailed = [&](const FileBatch&) {
        const SCCRTN code = ReportFailedRun(context);
        if (updateFailure == SCC_OK) updateFailure = code;
    };
    if (names.empty()) {
        if (context.Update(std::string()) != 0) updateFailed(FileBatch());
    } else {
        context.UpdateBatches(notCommitted, updateFailed);
    }
    if (updateFailure != SCC_OK) {
        // The client ends an update with conflicts with a non-zero code of its own.
        return LeftConflicts(context.output.Text()) ? SCC_E_FIXMERGE : updateFailure;
    }
    // The update's lines reached the IDE's text-out as information while it ran.
    if (LeftConflicts(context.output.Text())) return SCC_E_FIXMERGE;
    // A commit that failed for another reason than newer revisions (a file not under control, a
    // server out of reach) merged nothing: its own code stands.
    return failure == SCC_E_CHECKINCONFLICT ? SCC_E_VERIFYMERGE : failure;
}

} // namespace corvane
