// Binding a context to a module, fetching a project, and unbinding.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN OpenProject(ProviderContext& context, HWND hWnd, LPSTR user, LPCSTR projectName, LPCSTR localPath,
                   LPSTR auxPath, LPCSTR comment, LPTEXTOUTPROC textOut, LONG flags);
SCCRTN CloseProject(ProviderContext& context);
SCCRTN GetProjPath(ProviderContext& context, HWND hWnd, LPSTR user, LPSTR projectName, LPSTR localPath,
                   LPSTR auxPath, BOOL allowChangePath, LPBOOL isNew);

} // namespace corvane
