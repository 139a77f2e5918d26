// Placeholders until the file operations are built: the IDE is told the command is not supported.
#include "operations/operations.h"

namespace corvane {

SCCRTN AddFiles(ProviderContext&, HWND, LONG, LPCSTR*, LPCSTR, LONG*) { return SCC_E_OPNOTSUPPORTED; }

} // namespace corvane
