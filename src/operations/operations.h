// The IDE commands that work on files.
#pragma once

#include "context/provider_context.h"
#include "operations/command_options.h"

namespace corvane {

// `commandOptions`: the options record of the command's Advanced dialog, as the IDE passes it back
// (null for none); a record the context did not make for the command refuses the call.
SCCRTN GetFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options,
                LPCMDOPTS commandOptions = nullptr);
SCCRTN CheckoutFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                     LONG options, LPCMDOPTS commandOptions = nullptr);
SCCRTN UncheckoutFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options,
                       LPCMDOPTS commandOptions = nullptr);
SCCRTN RemoveFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                   LONG options, LPCMDOPTS commandOptions = nullptr);
// The History window of the files, showing the revisions that `filter` selects.
SCCRTN ShowHistory(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options,
                   const HistoryFilter& filter = HistoryFilter{});
SCCRTN CheckinFiles(ProviderContext& context, HWND hWnd, LONG count, LPSTR* paths, LPCSTR comment,
                    LONG options, LPCMDOPTS commandOptions = nullptr);
SCCRTN AddFiles(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LPCSTR comment,
                LONG* fileOptions, LPCMDOPTS commandOptions = nullptr);
// Whether the command has an Advanced dialog.
bool HasCommandOptions(int command);
// SccGetCommandOptions for the commands (src/operations/options_record.cpp).
SCCRTN GetCommandOptions(ProviderContext& context, HWND hWnd, int command, LPCMDOPTS* options);
// SccRename: the repository follows a rename or move the IDE has made on disk (src/operations/rename.cpp).
SCCRTN RenameFile(ProviderContext& context, LPCSTR oldPath, LPCSTR newPath);
// The file compared with what `choice` names (by default the working copy's base revision).
SCCRTN DiffFile(ProviderContext& context, HWND hWnd, LPCSTR path, LONG options,
                const DiffChoice& choice = DiffChoice{});

} // namespace corvane
