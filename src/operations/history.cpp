// History: the client's log of the named files, shown in the History window. The log's text also
// stays in the context's captured output. A log that failed fails the call, with the client's
// messages shown; when it still printed the log of some files (one of several files unknown), the
// window shows those. The files are named relative to the working folder, as every other command
// names them: the client refuses full paths over a client/server root. A path outside the working
// folder refuses the call before the client runs.
#include "context/client_report.h"
#include "cvs/log_parse.h"
#include "operations/history_window.h"
#include "operations/operations.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <string>

namespace corvane {

SCCRTN ShowHistory(ProviderContext& context, HWND window, LONG count, LPCSTR* paths, LONG) {
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    std::uint32_t exitCode = 1;
    std::string text;
    // Read whole, not streamed: the window needs every line of the log.
    const int run = context.RunCvsWhole(" log" + fileList, exitCode, text);
    if (run != kRunOk) text.clear(); // a log cut short is not read
    const bool ran = run == kRunOk && exitCode == 0;
    const SCCRTN result = ran ? SCC_OK : ReportFailedRun(context);
    const LogText log = ParseLog(text);
    if (ran || !log.files.empty()) {
        // A window that cannot be shown (-1) changes nothing of the answer.
        CDlgHistory dialog(log, window);
        dialog.DoModal();
    }
    return result;
}

} // namespace corvane
