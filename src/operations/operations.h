// The IDE commands that work on files.
#pragma once

#include "context/provider_context.h"
#include "operations/command_options.h"

namespace corvane {

SCCRTN GetFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options);
SCCRTN CheckoutFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                     LONG options);
SCCRTN UncheckoutFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options);
SCCRTN RemoveFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                   LONG options);
// The History window of the files, showing the revisions that `filter` selects.
SCCRTN ShowHistory(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options,
                   const HistoryFilter& filter = HistoryFilter{});
SCCRTN CheckinFiles(ProviderContext& context, HWND hWnd, LONG count, LPSTR* paths, LPCSTR comment,
                    LONG options);
SCCRTN AddFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                LONG* fileOptions);
// SccRename: the repository follows a rename or move the IDE has made on disk (src/operations/rename.cpp).
SCCRTN RenameFile(ProviderContext& context, LPCSTR oldPath, LPCSTR newPath);
// The file compared with what `choice` names (by default the working copy's base revision).
SCCRTN DiffFile(ProviderContext& context, HWND hWnd, LPCSTR path, LONG options,
                const DiffChoice& choice = DiffChoice{});

} // namespace corvane
