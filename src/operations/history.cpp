// History: the client's log of the named files. Its output stays in the context's captured output; a
// log that failed fails the call, with the client's messages shown. The files are named relative to
// the working folder, as every other command names them: the client refuses full paths over a
// client/server root. A path outside the working folder refuses the call before the client runs.
#include "context/client_report.h"
#include "operations/operations.h"
#include "workcopy/relative_names.h"

#include <cstdint>
#include <string>

namespace corvane {

SCCRTN ShowHistory(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG) {
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    std::uint32_t exitCode = 1;
    if (context.RunCvs(" log" + fileList, exitCode) != kRunOk || exitCode != 0)
        return ReportFailedRun(context);
    return SCC_OK;
}

} // namespace corvane
