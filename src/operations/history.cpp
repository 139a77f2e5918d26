// History: the client's log of the named files, shown in the History window. The log's text also
// stays in the context's captured output. A log that failed fails the call, with the client's
// messages shown; when it still printed the log of some files (one of several files unknown), the
// window shows those. The files are named relative to the working folder, as every other command
// names them: the client refuses full paths over a client/server root. A path outside the working
// folder refuses the call before the client runs. Names too many for one command line take as many
// log runs as they need, their logs shown together; a log longer than the most that is read
// (kListingLimit) is shown as far as it was read, with a warning line that says it was cut.
#include "context/client_report.h"
#include "cvs/log_parse.h"
#include "operations/history_window.h"
#include "operations/operations.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

SCCRTN ShowHistory(ProviderContext& context, HWND window, LONG count, LPCSTR* paths, LONG) {
    std::vector<std::string> names;
    if (!CutRelativeNames(context.workingDirectory, count, paths, names)) return SCC_E_NONSPECIFICERROR;
    // No names: one log of everything below the working folder.
    std::vector<FileBatch> batches = context.CutIntoBatches(" log", names);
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
        const int run = context.RunCvsWhole(" log" + batch.fileList, exitCode, part);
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
        CDlgHistory dialog(log, window);
        dialog.DoModal();
    }
    return result;
}

} // namespace corvane
