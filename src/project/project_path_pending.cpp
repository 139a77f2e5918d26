// Placeholder until fetching a project and checking a new project's name are built: the IDE is told
// the command is not supported.
#include "project/project.h"

namespace corvane {

SCCRTN GetProjPath(ProviderContext&, HWND, LPSTR, LPSTR, LPSTR, LPSTR, BOOL, LPBOOL) {
    return SCC_E_OPNOTSUPPORTED;
}

} // namespace corvane
