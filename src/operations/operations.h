// The IDE commands that work on files.
#pragma once

#include "context/provider_context.h"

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
SCCRTN ShowHistory(ProviderContext& context, HWND hWnd, LONG count, LPCSTR* paths, LONG options);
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
SCCRTN DiffFile(ProviderContext& context, HWND hWnd, LPCSTR path, LONG options);

} // namespace corvane
