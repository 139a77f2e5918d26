// The export table. Each export is thin: it catches everything, maps it to its fixed status code and
// calls one function of its subsystem.
#include "provider/exports.h"

#include "context/batch.h"
#include "context/client_report.h"
#include "context/provider_context.h"
#include "operations/info_windows.h"
#include "operations/operations.h"
#include "platform/ui.h"
#include "project/add_from_scc.h"
#include "project/project.h"
#include "provider/lifecycle.h"
#include "settings/options.h"
#include "workcopy/workcopy.h"

#include <utility>

using corvane::ContextOf;
using corvane::ProviderContext;

namespace {

// What a call is: the IDE's window of the call and the operation's name, for the progress window that
// a long run shows when the IDE has no cancel of its own. Calls that never run the client have neither.
struct Call {
    HWND owner = nullptr;
    const char* name = "";
};

// Runs `body` on the context; a null context or anything thrown gives `failureCode`. A cancel belongs
// to the call it was given in: the client runs again in the next one.
template <typename Body> SCCRTN Guarded(LPVOID pvContext, SCCRTN failureCode, Body&& body, Call call = {}) {
    ProviderContext* context = ContextOf(pvContext);
    if (context == nullptr) return failureCode;
    try {
        context->BeginOperation(call.owner, call.name);
        return std::forward<Body>(body)(*context);
    } catch (...) {
        return failureCode;
    }
}

// Guarded, for the exports that may run the client: each is one operation, so the captured output is
// emptied as it begins and then holds what this call's runs print, and nothing of earlier calls. It
// stays readable after the call until the next such export begins. An IDE keeps one context for a
// whole working day; without this the output would grow with every run.
template <typename Body> SCCRTN Operation(LPVOID pvContext, Call call, SCCRTN failureCode, Body&& body) {
    return Guarded(
        pvContext, failureCode,
        [&](ProviderContext& context) {
            context.output.Clear();
            const SCCRTN result = std::forward<Body>(body)(context);
            // A cancelled run makes the whole call a cancelled one, whatever the steps after it
            // answered; the user is told once.
            if (!context.RunCancelled()) return result;
            corvane::TellCancelled(context);
            return SCC_I_OPERATIONCANCELED;
        },
        call);
}

} // namespace

extern "C" {

SCCRTN SccBeginBatch(void) {
    try {
        return corvane::BeginBatch();
    } catch (...) {
        return SCC_E_UNKNOWNERROR;
    }
}

SCCRTN SccEndBatch(void) {
    try {
        return corvane::EndBatch();
    } catch (...) {
        return SCC_E_UNKNOWNERROR;
    }
}

SCCRTN SccInitialize(LPVOID* ppvContext, HWND, LPCSTR, LPSTR lpSccName, LPLONG lpSccCaps, LPSTR, LPLONG,
                     LPLONG pnCommentLen) {
    try {
        return corvane::Initialize(ppvContext, lpSccName, lpSccCaps, pnCommentLen);
    } catch (...) {
        return SCC_E_INITIALIZEFAILED;
    }
}

SCCRTN SccUninitialize(LPVOID pvContext) {
    delete ContextOf(pvContext);
    return SCC_OK;
}

LONG SccGetVersion(void) {
    return corvane::kInterfaceVersion;
}

SCCRTN SccOpenProject(LPVOID pvContext, HWND hWnd, LPSTR lpUser, LPCSTR lpProjName, LPCSTR lpLocalProjPath,
                      LPSTR lpAuxProjPath, LPCSTR lpComment, LPTEXTOUTPROC lpTextOutProc, LONG dwFlags) {
    return Operation(pvContext, {hWnd, "Open project"}, SCC_E_UNKNOWNERROR, [&](ProviderContext& c) {
        return corvane::OpenProject(c, hWnd, lpUser, lpProjName, lpLocalProjPath, lpAuxProjPath, lpComment,
                                    lpTextOutProc, dwFlags);
    });
}

SCCRTN SccCloseProject(LPVOID pvContext) {
    return Guarded(pvContext, SCC_OK, [&](ProviderContext& c) { return corvane::CloseProject(c); });
}

SCCRTN SccGetProjPath(LPVOID pvContext, HWND hWnd, LPSTR lpUser, LPSTR lpProjName, LPSTR lpLocalPath,
                      LPSTR lpAuxProjPath, BOOL bAllowChangePath, LPBOOL pbNew) {
    return Operation(pvContext, {hWnd, "Select a Project"}, SCC_OK, [&](ProviderContext& c) {
        return corvane::GetProjPath(c, hWnd, lpUser, lpProjName, lpLocalPath, lpAuxProjPath, bAllowChangePath,
                                    pbNew);
    });
}

SCCRTN SccQueryInfo(LPVOID pvContext, LONG nFiles, LPCSTR* lpFileNames, LPLONG lpStatus) {
    return Guarded(pvContext, SCC_E_NONSPECIFICERROR,
                   [&](ProviderContext& c) { return corvane::QueryInfo(c, nFiles, lpFileNames, lpStatus); });
}

SCCRTN SccPopulateList(LPVOID pvContext, enum SCCCOMMAND nCommand, LONG nFiles, LPCSTR* lpFileNames,
                       POPLISTFUNC pfnPopulate, LPVOID pvCallerData, LPLONG lpStatus, LONG fOptions) {
    return Guarded(pvContext, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::PopulateList(c, nCommand, nFiles, lpFileNames, pfnPopulate, pvCallerData, lpStatus,
                                     fOptions);
    });
}

SCCRTN SccGet(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LONG fOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Get Latest Version"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::GetFiles(c, hWnd, nFiles, lpFileNames, fOptions, pvOptions);
    });
}

SCCRTN SccCheckout(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LPCSTR lpComment,
                   LONG fOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Check Out"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::CheckoutFiles(c, hWnd, nFiles, lpFileNames, lpComment, fOptions, pvOptions);
    });
}

SCCRTN SccUncheckout(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LONG fOptions,
                     LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Undo Check Out"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::UncheckoutFiles(c, hWnd, nFiles, lpFileNames, fOptions, pvOptions);
    });
}

SCCRTN SccCheckin(LPVOID pvContext, HWND hWnd, LONG nFiles, LPSTR* lpFileNames, LPCSTR lpComment,
                  LONG fOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Check In"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::CheckinFiles(c, hWnd, nFiles, lpFileNames, lpComment, fOptions, pvOptions);
    });
}

SCCRTN SccAdd(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LPCSTR lpComment,
              LONG* pfOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Add to Source Control"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::AddFiles(c, hWnd, nFiles, lpFileNames, lpComment, pfOptions, pvOptions);
    });
}

SCCRTN SccRemove(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LPCSTR lpComment,
                 LONG fOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Remove from Source Control"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::RemoveFiles(c, hWnd, nFiles, lpFileNames, lpComment, fOptions, pvOptions);
    });
}

SCCRTN SccHistory(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LONG fOptions,
                  LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "History"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        corvane::HistoryFilter filter;
        if (!corvane::HistoryFilterOf(c, pvOptions, filter)) {
            corvane::TextOutLines(c,
                                  "The History options given with this call were not made by Corvane for "
                                  "History, or are damaged: no history was shown.",
                                  SCC_MSG_ERROR);
            return SCC_E_NONSPECIFICERROR;
        }
        return corvane::ShowHistory(c, hWnd, nFiles, lpFileNames, fOptions, filter);
    });
}

SCCRTN SccDiff(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName, LONG fOptions, LPCMDOPTS pvOptions) {
    return Operation(pvContext, {hWnd, "Differences"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        corvane::DiffChoice choice;
        if (!corvane::DiffChoiceOf(c, pvOptions, choice)) {
            corvane::TextOutLines(c,
                                  "The Differences options given with this call were not made by Corvane for "
                                  "Differences, or are damaged: nothing was compared.",
                                  SCC_MSG_ERROR);
            return SCC_E_NONSPECIFICERROR;
        }
        return corvane::DiffFile(c, hWnd, lpFileName, fOptions, choice);
    });
}

SCCRTN SccRunScc(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames) {
    return Operation(pvContext, {hWnd, "Corvane"}, SCC_E_NONSPECIFICERROR,
                     [&](ProviderContext& c) { return corvane::RunScc(c, hWnd, nFiles, lpFileNames); });
}

SCCRTN SccCreateSubProject(LPVOID pContext, HWND hWnd, LPSTR, LPCSTR lpParentProjPath, LPCSTR lpSubProjName,
                           LPSTR lpAuxProjPath, LPSTR lpSubProjPath) {
    return Operation(pContext, {hWnd, "Create sub-project"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::CreateSubProject(c, lpParentProjPath, lpSubProjName, lpAuxProjPath, lpSubProjPath);
    });
}

SCCRTN SccGetParentProjectPath(LPVOID pContext, HWND, LPSTR, LPCSTR lpProjPath, LPSTR lpAuxProjPath,
                               LPSTR lpParentProjPath) {
    return Guarded(pContext, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::GetParentProjectPath(c, lpProjPath, lpAuxProjPath, lpParentProjPath);
    });
}

SCCRTN SccRename(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName, LPCSTR lpNewName) {
    return Operation(pvContext, {hWnd, "Rename"}, SCC_E_NONSPECIFICERROR,
                     [&](ProviderContext& c) { return corvane::RenameFile(c, lpFileName, lpNewName); });
}

SCCRTN SccAddFromScc(LPVOID pvContext, HWND hWnd, LPLONG lpnFiles, LPCSTR** lplpFileNames) {
    return Operation(
        pvContext, {hWnd, "Add from Source Control"}, SCC_E_NONSPECIFICERROR,
        [&](ProviderContext& c) { return corvane::AddFromScc(c, hWnd, lpnFiles, lplpFileNames); });
}

// The IDE's own options dialog reaches the provider's preferences; every other command its Advanced
// dialog and options record.
SCCRTN SccGetCommandOptions(LPVOID pvContext, HWND hWnd, enum SCCCOMMAND iCommand, LPCMDOPTS* ppvOptions) {
    const int command = static_cast<int>(iCommand);
    // The question needs no context.
    if (ppvOptions == nullptr)
        return command == SCC_COMMAND_OPTIONS || corvane::HasCommandOptions(command) ? SCC_I_ADV_SUPPORT
                                                                                     : SCC_E_OPNOTSUPPORTED;
    if (command == SCC_COMMAND_OPTIONS) {
        return Guarded(pvContext, SCC_E_NONSPECIFICERROR,
                       [&](ProviderContext& c) { return corvane::ShowCommandPreferences(c, hWnd); });
    }
    return Operation(pvContext, {hWnd, "Advanced options"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::GetCommandOptions(c, hWnd, command, ppvOptions);
    });
}

SCCRTN SccDirQueryInfo(LPVOID pvContext, LONG nDirs, LPCSTR* lpDirNames, LPLONG lpStatus) {
    return Guarded(pvContext, SCC_E_NONSPECIFICERROR,
                   [&](ProviderContext& c) { return corvane::DirQueryInfo(c, nDirs, lpDirNames, lpStatus); });
}

// The provider sends no events.
SCCRTN SccGetEvents(LPVOID, LPSTR, LPLONG, LPLONG) {
    return SCC_E_OPNOTSUPPORTED;
}
SCCRTN SccSetOption(LPVOID pvContext, LONG nOption, LONG dwVal) {
    return Guarded(pvContext, SCC_E_OPNOTSUPPORTED,
                   [&](ProviderContext& c) { return corvane::SetOption(c, nOption, dwVal); });
}
SCCRTN SccDirDiff(LPVOID pvContext, HWND hWnd, LPCSTR lpDirName, LONG dwFlags, LPCMDOPTS) {
    return Operation(pvContext, {hWnd, "Folder differences"}, SCC_E_NONSPECIFICERROR, [&](ProviderContext& c) {
        return corvane::ShowFolderDifferences(c, hWnd, lpDirName, dwFlags);
    });
}

SCCRTN SccProperties(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName) {
    return Operation(pvContext, {hWnd, "Properties"}, SCC_E_NONSPECIFICERROR,
                     [&](ProviderContext& c) { return corvane::ShowProperties(c, hWnd, lpFileName); });
}

SCCRTN SccIsMultiCheckoutEnabled(LPVOID, LPBOOL pbMultiCheckout) {
    if (pbMultiCheckout != nullptr) *pbMultiCheckout = 1;
    return SCC_OK;
}

SCCRTN SccWillCreateSccFile(LPVOID, LONG nFiles, LPCSTR*, LPBOOL pbSccFiles) {
    if (pbSccFiles != nullptr)
        for (LONG i = 0; i < nFiles; ++i)
            pbSccFiles[i] = 0;
    return SCC_OK;
}

} // extern "C"
