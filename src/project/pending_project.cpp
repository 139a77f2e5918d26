// Placeholders until project binding is built: the IDE is told the command is not supported.
#include "project/project.h"

namespace corvane {

SCCRTN OpenProject(ProviderContext&, HWND, LPSTR, LPCSTR, LPCSTR, LPSTR, LPCSTR, LPTEXTOUTPROC, LONG) {
    return SCC_E_OPNOTSUPPORTED;
}
SCCRTN CloseProject(ProviderContext&) { return SCC_E_OPNOTSUPPORTED; }
SCCRTN GetProjPath(ProviderContext&, HWND, LPSTR, LPSTR, LPSTR, LPSTR, BOOL, LPBOOL) {
    return SCC_E_OPNOTSUPPORTED;
}

} // namespace corvane
