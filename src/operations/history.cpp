// History: the client's log of the named files. Its output stays in the context's captured output; a
// log that failed fails the call, with the client's messages shown. The log is the one command that
// names files by the full paths the IDE passed.
#include "context/client_report.h"
#include "cvs/quoting.h"
#include "operations/operations.h"

#include <cstdint>
#include <string>

namespace corvane {

SCCRTN ShowHistory(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LONG) {
    if (count > 0 && paths == nullptr) return SCC_E_NONSPECIFICERROR;
    std::string tail = " log ";
    for (LONG i = 0; i < count; ++i) {
        if (paths[i] == nullptr) return SCC_E_NONSPECIFICERROR;
        AppendToFileList(tail, paths[i]);
    }
    std::uint32_t exitCode = 1;
    if (context.RunCvs(tail, exitCode) != kRunOk || exitCode != 0) return ReportFailedRun(context);
    return SCC_OK;
}

} // namespace corvane
