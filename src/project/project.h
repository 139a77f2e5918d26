// Binding a context to a module, fetching a project, and unbinding.
#pragma once

#include "context/provider_context.h"

namespace corvane {

SCCRTN OpenProject(ProviderContext& context, HWND hWnd, LPSTR user, LPCSTR projectName, LPCSTR localPath,
                   LPSTR auxPath, LPCSTR comment, LPTEXTOUTPROC textOut, LONG flags);
SCCRTN CloseProject(ProviderContext& context);
SCCRTN GetProjPath(ProviderContext& context, HWND hWnd, LPSTR user, LPSTR projectName, LPSTR localPath,
                   LPSTR auxPath, BOOL allowChangePath, LPBOOL isNew);

// Sub-projects (src/project/sub_projects.cpp): a module folder made inside the parent's module, and
// the parent of a project path.
SCCRTN CreateSubProject(ProviderContext& context, LPCSTR parentPath, LPCSTR subName, LPSTR auxPath,
                        LPSTR subPath);
SCCRTN GetParentProjectPath(ProviderContext& context, LPCSTR projectPath, LPSTR auxPath, LPSTR parentPath);

} // namespace corvane
