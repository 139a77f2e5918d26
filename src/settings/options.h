// The options sheet the IDE opens through SccRunScc.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN RunScc(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths);

} // namespace corvane
