// The 31 exports of the provider, with C linkage and undecorated names.
#pragma once

#include "msscci/msscci.h"

#include "platform/export.h"

extern "C" {
CORVANE_EXPORT SCCRTN SccAdd(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LPCSTR lpComment,
                             LONG* pfOptions, LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccAddFromScc(LPVOID pvContext, HWND hWnd, LPLONG lpnFiles, LPCSTR** lplpFileNames);
CORVANE_EXPORT SCCRTN SccBeginBatch(void);
CORVANE_EXPORT SCCRTN SccCheckin(LPVOID pvContext, HWND hWnd, LONG nFiles, LPSTR* lpFileNames,
                                 LPCSTR lpComment, LONG fOptions, LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccCheckout(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames,
                                  LPCSTR lpComment, LONG fOptions, LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccCloseProject(LPVOID pvContext);
CORVANE_EXPORT SCCRTN SccCreateSubProject(LPVOID pContext, HWND hWnd, LPSTR lpUser, LPCSTR lpParentProjPath,
                                          LPCSTR lpSubProjName, LPSTR lpAuxProjPath, LPSTR lpSubProjPath);
CORVANE_EXPORT SCCRTN SccDiff(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName, LONG fOptions,
                              LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccDirDiff(LPVOID pContext, HWND hWnd, LPCSTR lpDirName, LONG dwFlags,
                                 LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccDirQueryInfo(LPVOID pContext, LONG nDirs, LPCSTR* lpDirNames, LPLONG lpStatus);
CORVANE_EXPORT SCCRTN SccEndBatch(void);
CORVANE_EXPORT SCCRTN SccGet(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LONG fOptions,
                             LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccGetCommandOptions(LPVOID pvContext, HWND hWnd, enum SCCCOMMAND iCommand,
                                           LPCMDOPTS* ppvOptions);
CORVANE_EXPORT SCCRTN SccGetEvents(LPVOID pvContext, LPSTR lpFileName, LPLONG lpStatus,
                                   LPLONG pnEventsRemaining);
CORVANE_EXPORT SCCRTN SccGetParentProjectPath(LPVOID pContext, HWND hWnd, LPSTR lpUser, LPCSTR lpProjPath,
                                              LPSTR lpAuxProjPath, LPSTR lpParentProjPath);
CORVANE_EXPORT SCCRTN SccGetProjPath(LPVOID pvContext, HWND hWnd, LPSTR lpUser, LPSTR lpProjName,
                                     LPSTR lpLocalPath, LPSTR lpAuxProjPath, BOOL bAllowChangePath,
                                     LPBOOL pbNew);
CORVANE_EXPORT LONG SccGetVersion(void);
CORVANE_EXPORT SCCRTN SccHistory(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames, LONG fOptions,
                                 LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccInitialize(LPVOID* ppvContext, HWND hWnd, LPCSTR lpCallerName, LPSTR lpSccName,
                                    LPLONG lpSccCaps, LPSTR lpAuxPathLabel, LPLONG pnCheckoutCommentLen,
                                    LPLONG pnCommentLen);
CORVANE_EXPORT SCCRTN SccIsMultiCheckoutEnabled(LPVOID pContext, LPBOOL pbMultiCheckout);
CORVANE_EXPORT SCCRTN SccOpenProject(LPVOID pvContext, HWND hWnd, LPSTR lpUser, LPCSTR lpProjName,
                                     LPCSTR lpLocalProjPath, LPSTR lpAuxProjPath, LPCSTR lpComment,
                                     LPTEXTOUTPROC lpTextOutProc, LONG dwFlags);
CORVANE_EXPORT SCCRTN SccPopulateList(LPVOID pvContext, enum SCCCOMMAND nCommand, LONG nFiles,
                                      LPCSTR* lpFileNames, POPLISTFUNC pfnPopulate, LPVOID pvCallerData,
                                      LPLONG lpStatus, LONG fOptions);
CORVANE_EXPORT SCCRTN SccProperties(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName);
CORVANE_EXPORT SCCRTN SccQueryInfo(LPVOID pvContext, LONG nFiles, LPCSTR* lpFileNames, LPLONG lpStatus);
CORVANE_EXPORT SCCRTN SccRemove(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames,
                                LPCSTR lpComment, LONG fOptions, LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccRename(LPVOID pvContext, HWND hWnd, LPCSTR lpFileName, LPCSTR lpNewName);
CORVANE_EXPORT SCCRTN SccRunScc(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames);
CORVANE_EXPORT SCCRTN SccSetOption(LPVOID pvContext, LONG nOption, LONG dwVal);
CORVANE_EXPORT SCCRTN SccUncheckout(LPVOID pvContext, HWND hWnd, LONG nFiles, LPCSTR* lpFileNames,
                                    LONG fOptions, LPCMDOPTS pvOptions);
CORVANE_EXPORT SCCRTN SccUninitialize(LPVOID pvContext);
CORVANE_EXPORT SCCRTN SccWillCreateSccFile(LPVOID pContext, LONG nFiles, LPCSTR* lpFileNames,
                                           LPBOOL pbSccFiles);
}
