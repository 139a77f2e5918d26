// Placeholder until the options sheet is built: the IDE is told the command is not supported.
#include "settings/options.h"

namespace corvane {

SCCRTN RunScc(ProviderContext&, HWND, LONG, LPCSTR*) { return SCC_E_OPNOTSUPPORTED; }

} // namespace corvane
