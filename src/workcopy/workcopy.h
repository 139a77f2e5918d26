// Status query and populate list: answered from the working copy's Entries files alone.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN QueryInfo(ProviderContext& context, LONG count, LPCSTR* paths, LPLONG statuses);
SCCRTN PopulateList(ProviderContext& context, LONG command, LONG count, LPCSTR* paths, POPLISTFUNC populate,
                    LPVOID callerData, LPLONG statuses, LONG options);

} // namespace corvane
