// The options sheet the IDE opens through SccRunScc.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN RunScc(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths);

// The provider's preferences for the commands, from the Advanced button of the IDE's source-control
// options: a sheet with the Commands page alone. SCC_OK once the user closed it with OK (the page wrote
// what it applied), SCC_I_OPERATIONCANCELED when it was closed otherwise, SCC_E_NONSPECIFICERROR when
// a write failed.
SCCRTN ShowCommandPreferences(ProviderContext& context, HWND hWnd);

// The caption of the options sheets.
extern const char* const kOptionsCaption;

} // namespace corvane
