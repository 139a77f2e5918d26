// History: the client's log of the named files, shown in the History window. The log's text also
// stays in the context's captured output. A log that failed fails the call, with the client's
// messages shown; when it still printed the log of some files (one of several files unknown), the
// window shows those. The files are named relative to the working folder, as every other command
// names them: the client refuses full paths over a client/server root. A path outside the working
// folder refuses the call before the client runs. Names too many for one command line take as many
// log runs as they need, their logs shown together; a log longer than the most that is read
// (kListingLimit) is shown as far as it was read, with a warning line that says it was cut.
//
// The filter of the Advanced dialog selects revisions by date, user and branch (the client's log -d,
// -w and -r). From the window, Compare and Annotate run the client's diff and annotate of the file, in
// the same folder as the log.
#include "context/client_report.h"
#include "context/scoped_fields.h"
#include "cvs/log_parse.h"
#include "cvs/revision_names.h"
#include "operations/annotate_window.h"
#include "operations/diff_window.h"
#include "operations/history_window.h"
#include "operations/operations.h"
#include "platform/paths.h"
#include "workcopy/entries.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

namespace {

// The sticky tag or date of the working copy's record of `name` (as the log named it, relative to
// `folder`, which ends with its separator), as the Entries write it; empty when it has none. The
// file's own folder is left in `fileFolder`.
std::string StickyOf(ProviderContext& context, const std::string& folder, const std::string& name,
                     std::string& fileFolder) {
    const std::size_t cut = platform::NameStart(name);
    std::string sub = name.substr(0, cut);
    for (char& c : sub)
        if (c == '/') c = platform::kSeparator;
    RestoreOnExit<std::string> restore(context.workingDirectory);
    context.workingDirectory = folder + sub;
    fileFolder = context.workingDirectory;
    EntriesMap entries;
    context.ReadEntries(entries, std::string(), false);
    const EntryRecord* record = FindEntry(entries, name.substr(cut));
    return record == nullptr ? std::string() : record->tagDate;
}

// What the windows say of the file's sticky tag, branch, revision or date. The log's symbolic names
// tell a branch from a plain tag (the Entries write both alike), and the folder's Tag file where the
// log does not name it.
std::string StickyNoteOf(ProviderContext& context, const std::string& folder, const LogFile& file) {
    std::string fileFolder;
    const std::string tagDate = StickyOf(context, folder, file.workingFile, fileFolder);
    StickyName name = StickyNameOfField(tagDate);
    if (name == StickyName::Unknown && tagDate.size() > 1 && tagDate[0] == 'T') {
        for (const auto& [symbol, number] : file.symbolicNames)
            if (symbol == tagDate.substr(1)) {
                name = IsBranchNumber(number) ? StickyName::Branch : StickyName::Tag;
                break;
            }
        if (name == StickyName::Unknown) name = StickyNameOfFolder(fileFolder, tagDate);
    }
    return StickyNote(tagDate, name);
}

// The note as a sentence of its own, for the History and Annotate windows; empty stays empty.
std::string Sentence(std::string note) {
    if (note.empty()) return note;
    if (note[0] >= 'a' && note[0] <= 'z') note[0] = static_cast<char>(note[0] - 'a' + 'A');
    return note + ".";
}

} // namespace

SCCRTN ShowHistory(ProviderContext& context, HWND window, LONG count, LPCSTR* paths, LONG,
                   const HistoryFilter& filter) {
    std::string selection, why;
    if (!LogSelection(filter, selection, why)) {
        TextOutLines(context, why, SCC_MSG_ERROR);
        return SCC_E_NONSPECIFICERROR;
    }
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    // No names: one log of everything below the working folder.
    const std::string command = " log" + selection;
    std::vector<FileBatch> batches = context.CutIntoBatches(command, names);
    if (batches.empty()) batches.push_back(FileBatch());

    SCCRTN result = SCC_OK;
    std::string text;
    bool cut = false;
    for (const FileBatch& batch : batches) {
        // The later runs' logs would not be read either.
        if (text.size() >= kListingLimit) {
            cut = true;
            break;
        }
        std::uint32_t exitCode = 1;
        std::string part;
        // Read whole, not streamed: the window needs every line of the log.
        const int run = context.RunCvsWhole(command + batch.fileList, exitCode, part);
        if (run == kRunBufferFull) {
            text += part;
            cut = true;
            break;
        }
        if (run != kRunOk) part.clear(); // a run that did not end is not read
        if ((run != kRunOk || exitCode != 0) && result == SCC_OK) result = ReportFailedRun(context);
        text += part;
        if (run == kRunCancelled) break;
    }
    if (cut)
        TextOutLines(context,
                     "The log is longer than " + std::to_string(kListingLimit >> 20) +
                         " MiB; the History window shows the part that was read.",
                     SCC_MSG_WARNING);
    const LogText log = ParseLog(text);
    if (result == SCC_OK || !log.files.empty()) {
        // A window that cannot be shown (-1) changes nothing of the answer.
        const std::string folder = WithTrailingSeparator(context.workingDirectory);
        HistoryActions actions;
        actions.filter = DescribeFilter(filter);
        actions.note = [&context, folder](const LogFile& file) {
            return Sentence(StickyNoteOf(context, folder, file));
        };
        // A failure of either is told to the IDE as error lines; the window stays open.
        actions.compare = [&context, folder](void* owner, const LogFile& file, const std::string& older,
                                             const std::string& newer) {
            const std::string note = StickyNoteOf(context, folder, file);
            ShowRevisionDifferences(context, owner, file.workingFile, older, newer, note);
        };
        actions.annotate = [&context, folder](void* owner, const LogFile& file, const std::string& revision) {
            ShowAnnotations(context, owner, file.workingFile, revision, Sentence(StickyNoteOf(context, folder, file)));
        };
        CDlgHistory dialog(log, window, std::move(actions));
        dialog.DoModal();
    }
    return result;
}

} // namespace corvane
