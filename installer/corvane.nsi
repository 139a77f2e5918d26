; Corvane setup: installs corvane.dll for 32-bit hosts and for 64-bit hosts, each in the Program Files
; folder of its bitness with a config.ini beside it, registers each as the source-control provider in
; the registry view of its bitness (the view an IDE of that bitness reads), and registers itself for
; uninstall. Built by scripts/build-installer.sh; runs silently with /S.
;
; On 64-bit Windows:
;   C:\Program Files (x86)\Corvane\corvane.dll   32-bit, named by the 32-bit registry view
;   C:\Program Files\Corvane\corvane.dll         64-bit, named by the 64-bit registry view
;   C:\Program Files\Corvane\uninstall.exe
; On 32-bit Windows only the first, in C:\Program Files\Corvane, with the uninstaller beside it.
;
; A config.ini that is already there is kept as it is; the uninstaller removes a config.ini only while
; it is byte for byte the default one this setup writes, so settings the user changed stay behind.

Unicode true
!include LogicLib.nsh
!include x64.nsh

!ifndef VERSION | DLL32 | DLL64 | CONFIG | OUTFILE
  !error "define VERSION, DLL32, DLL64, CONFIG and OUTFILE (scripts/build-installer.sh does)"
!endif

!define PROVIDER_KEY "SOFTWARE\Corvane\Corvane"
!define SCC_KEY "SOFTWARE\SourceCodeControlProvider"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane"

Name "Corvane ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
; The folders are fixed (set in .onInit): each DLL goes where a host of its bitness expects programs.
InstallDir "$PROGRAMFILES\Corvane"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Corvane"
VIAddVersionKey "CompanyName" "Corvane"
VIAddVersionKey "FileDescription" "Corvane setup (source-control provider for CVS)"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Corvane"

Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The folder of the 32-bit DLL; $INSTDIR holds the 64-bit one and the uninstaller (the same folder on
; 32-bit Windows).
Var Dir32

!macro SetFolders
  StrCpy $Dir32 "$PROGRAMFILES32\Corvane"
  ${If} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\Corvane"
  ${Else}
    StrCpy $INSTDIR $Dir32
  ${EndIf}
!macroend

Function .onInit
  !insertmacro SetFolders
FunctionEnd

Function un.onInit
  !insertmacro SetFolders
FunctionEnd

; The provider's keys in the registry view chosen before the call; $0 is the full path of the DLL of
; that view's bitness. A default provider that was set before is kept in the provider key, so that the
; uninstaller can give it back.
Function WriteProviderKeys
  ReadRegStr $1 HKLM "${SCC_KEY}" "ProviderRegKey"
  ${If} $1 != ""
  ${AndIf} $1 != "${PROVIDER_KEY}"
    WriteRegStr HKLM "${PROVIDER_KEY}" "PreviousProviderRegKey" $1
  ${EndIf}
  WriteRegStr HKLM "${PROVIDER_KEY}" "SCCServerName" "Corvane"
  WriteRegStr HKLM "${PROVIDER_KEY}" "SCCServerPath" $0
  WriteRegStr HKLM "${SCC_KEY}" "ProviderRegKey" "${PROVIDER_KEY}"
  WriteRegStr HKLM "${SCC_KEY}\InstalledSCCProviders" "Corvane" "${PROVIDER_KEY}"
FunctionEnd

Section "Corvane"
  SetOutPath $Dir32
  File "/oname=corvane.dll" "${DLL32}"
  SetOverwrite off
  File "/oname=config.ini" "${CONFIG}"
  SetOverwrite on
  SetRegView 32
  StrCpy $0 "$Dir32\corvane.dll"
  Call WriteProviderKeys

  ${If} ${RunningX64}
    SetOutPath $INSTDIR
    File "/oname=corvane.dll" "${DLL64}"
    SetOverwrite off
    File "/oname=config.ini" "${CONFIG}"
    SetOverwrite on
    SetRegView 64
    StrCpy $0 "$INSTDIR\corvane.dll"
    Call WriteProviderKeys
  ${EndIf}

  ; The uninstall entry, in the view a 32-bit setup program writes (Windows lists both views).
  SetRegView 32
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Corvane ${VERSION} (source-control provider for CVS)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Corvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The provider's keys out of the registry view chosen before the call. The default provider goes back
; to the one set before the install when that one is still registered; it is left alone when another
; provider became the default since.
Function un.RemoveProviderKeys
  ReadRegStr $1 HKLM "${SCC_KEY}" "ProviderRegKey"
  ${If} $1 == "${PROVIDER_KEY}"
    ReadRegStr $2 HKLM "${PROVIDER_KEY}" "PreviousProviderRegKey"
    StrCpy $3 ""
    ${If} $2 != ""
      ReadRegStr $3 HKLM $2 "SCCServerPath"
    ${EndIf}
    ${If} $3 != ""
      WriteRegStr HKLM "${SCC_KEY}" "ProviderRegKey" $2
    ${Else}
      DeleteRegValue HKLM "${SCC_KEY}" "ProviderRegKey"
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKLM "${SCC_KEY}\InstalledSCCProviders" "Corvane"
  ; The shared keys go only when nothing else is left in them.
  DeleteRegKey /ifempty /ifnovalues HKLM "${SCC_KEY}\InstalledSCCProviders"
  DeleteRegKey /ifempty /ifnovalues HKLM "${SCC_KEY}"
  DeleteRegKey HKLM "${PROVIDER_KEY}"
  DeleteRegKey /ifempty /ifnovalues HKLM "SOFTWARE\Corvane"
FunctionEnd

; $R0 is set to 1 when the files named by $R1 and $R2 have the same bytes, to 0 otherwise.
Function un.SameFile
  StrCpy $R0 0
  ClearErrors
  FileOpen $R3 $R1 r
  IfErrors done
  FileOpen $R4 $R2 r
  IfErrors close_first
  ${Do}
    ClearErrors
    FileReadByte $R3 $R5
    ${If} ${Errors}
      ; The first file ended: the same when the second ends here too.
      ClearErrors
      FileReadByte $R4 $R6
      ${If} ${Errors}
        StrCpy $R0 1
      ${EndIf}
      ${Break}
    ${EndIf}
    FileReadByte $R4 $R6
    ${If} ${Errors}
    ${OrIf} $R5 != $R6
      ${Break}
    ${EndIf}
  ${Loop}
  FileClose $R4
close_first:
  FileClose $R3
done:
FunctionEnd

; What the setup put into the folder $0: the DLL, config.ini while it is the default one, and the idle
; folder the provider keeps beside the DLL. The folder goes when that leaves it empty.
Function un.RemoveFiles
  Delete "$0\corvane.dll"
  StrCpy $R1 "$0\config.ini"
  StrCpy $R2 "$PLUGINSDIR\default-config.ini"
  Call un.SameFile
  ${If} $R0 == 1
    Delete "$0\config.ini"
  ${EndIf}
  RMDir /r "$0\temp"
  RMDir $0
FunctionEnd

Section "Uninstall"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\default-config.ini" "${CONFIG}"

  SetRegView 32
  Call un.RemoveProviderKeys
  StrCpy $0 $Dir32
  Call un.RemoveFiles
  ${If} ${RunningX64}
    SetRegView 64
    Call un.RemoveProviderKeys
    Delete "$INSTDIR\uninstall.exe"
    StrCpy $0 $INSTDIR
    Call un.RemoveFiles
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir $INSTDIR
  ${EndIf}

  SetRegView 32
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
