// Status query, populate list and folder status: answered from the working copy's Entries files alone.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN QueryInfo(ProviderContext& context, LONG count, LPCSTR* paths, LPLONG statuses);
SCCRTN PopulateList(ProviderContext& context, LONG command, LONG count, LPCSTR* paths, POPLISTFUNC populate,
                    LPVOID callerData, LPLONG statuses, LONG options);
// Folder status: one SCC_DIRSTATUS_* mask per folder, from each folder's own CVS folder; no client run.
SCCRTN DirQueryInfo(ProviderContext& context, LONG count, LPCSTR* folders, LPLONG statuses);

} // namespace corvane
