// History: the client's log of the named files. Its output stays in the context's captured output; the
// result only says whether the client ended with exit code 0. The log is the one command that names
// files by the full paths the IDE passed.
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
    context.RunCvs(tail, exitCode);
    return exitCode == 0 ? SCC_OK : SCC_E_NONSPECIFICERROR;
}

} // namespace corvane
