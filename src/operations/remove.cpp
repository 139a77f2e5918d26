// Remove: the client deletes the named files and schedules their removal; the next commit that covers
// them takes the removal to the repository. The operation itself touches no file.
#include "operations/operations.h"
#include "workcopy/relative_names.h"

#include <string>

namespace corvane {

SCCRTN RemoveFiles(ProviderContext& context, HWND, LONG count, LPCSTR* paths, LPCSTR, LONG) {
    std::string fileList;
    if (!BuildRelativeFileList(context.workingDirectory, count, paths, fileList))
        return SCC_E_NONSPECIFICERROR;
    // Without names the client's forced remove would delete every file of the folder.
    if (fileList.empty()) return SCC_OK;
    context.Remove(fileList);
    return SCC_OK;
}

} // namespace corvane
