; Corvane setup: installs corvane.dll for 32-bit hosts and for 64-bit hosts, each in the Program Files
; folder of its bitness with a config.ini beside it (the machine's default settings: the CVS client the
; setup found or the user chose), registers each as a source-control provider in the registry view of
; its bitness (the view an IDE of that bitness reads), optionally as the default one, and registers
; itself for uninstall. Built by scripts/build-installer.sh.
;
; On 64-bit Windows:
;   C:\Program Files (x86)\Corvane\corvane.dll   32-bit, named by the 32-bit registry view
;   C:\Program Files\Corvane\corvane.dll         64-bit, named by the 64-bit registry view
;   C:\Program Files\Corvane\uninstall.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt, install-windows.txt
; On 32-bit Windows only the first, in C:\Program Files\Corvane, with the rest beside it. With /D=<dir>
; the 64-bit DLL (or on 32-bit Windows the 32-bit one) goes to <dir> and the 32-bit one of 64-bit
; Windows to <dir>\x86.
;
; Pages: welcome, licence, components (the two DLLs and the CVS client), the default provider, the CVS
; client, progress, finish. Silent (/S): both DLLs where Windows has them, Corvane made the default
; provider, the client already configured or else the one found on the PATH or in a usual folder. The
; setup carries a Windows build of the CVS client (GNU CVS, under the GPL: its licence and a note that
; says where its source is go with it, into the cvs folder beside the 64-bit DLL); it is chosen by
; default, and then configured, only where no client was found. A setup older than the
; installed version asks first, and refuses when silent (exit code 3). A DLL held loaded by a running
; program (an IDE) is never skipped silently: the setup asks to close the program and retry, or to
; replace the DLL when Windows restarts; silent, it changes nothing and exits with code 4. The uninstall
; entry records the version only once every file of it is in place: a replacement left to the restart
; keeps the old version recorded, and the uninstaller, run once after the restart, records the new one
; when the files took their places.
;
; A config.ini that is already there is kept, with only its client set when the user chose one (or,
; silent, when it names none that exists). The setup keeps the settings as it wrote them in
; setup-config.ini beside them; the uninstaller removes config.ini only while it still has those bytes,
; so settings an administrator changed stay behind. Users' own settings (in their application-data
; folders) are theirs and stay.

Unicode true
!include LogicLib.nsh
!include x64.nsh
!include MUI2.nsh
!include nsDialogs.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh

!ifndef VERSION | DLL32 | DLL64 | CONFIG | OUTFILE | LICENSE | NOTICES | GUIDE | CLIENT | CLIENT_LICENSE | CLIENT_SOURCE
  !error "define VERSION, DLL32, DLL64, CONFIG, LICENSE, NOTICES, GUIDE, CLIENT, CLIENT_LICENSE, CLIENT_SOURCE and OUTFILE (scripts/build-installer.sh does)"
!endif

!define PROVIDER_KEY "SOFTWARE\Corvane\Corvane"
!define SCC_KEY "SOFTWARE\SourceCodeControlProvider"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane"
; Where the uninstaller is run once at the next start of Windows, to record a version that waited for it.
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define RUNONCE_VALUE "Corvane upgrade"
; Exit codes of a setup that changed nothing.
!define EXIT_DOWNGRADE 3
!define EXIT_IN_USE 4

Name "Corvane ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
; Empty, so that .onInit can tell a folder given with /D= from none.
InstallDir ""

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Corvane"
VIAddVersionKey "CompanyName" "Corvane"
VIAddVersionKey "FileDescription" "Corvane setup (source-control provider for CVS)"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Corvane developers. MIT License."

!define MUI_ABORTWARNING
!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_WELCOMEPAGE_TEXT "This will install Corvane ${VERSION}, the source-control provider that lets IDEs such as Visual Studio work with CVS through its command-line client.$\r$\n$\r$\nClose your IDE before you go on: a program that has Corvane loaded keeps its files in use.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS
Page custom DefaultProviderPage DefaultProviderLeave
Page custom ClientPage ClientLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Corvane ${VERSION} is installed"
!define MUI_FINISHPAGE_TEXT "Start your IDE and pick Corvane in its source-control options.$\r$\n$\r$\nThe settings you change there are kept for you alone; the ones chosen here are the defaults of every user of this computer."
; A DLL left to the restart: the program that holds it, most likely the IDE with the user's work in it,
; is still running, so the restart is the user's to start.
!define MUI_FINISHPAGE_TEXT_REBOOT "corvane.dll was in use: it is replaced when Windows restarts. Save your work and close your IDE first."
!define MUI_FINISHPAGE_REBOOTLATER_DEFAULT
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The folder of the 32-bit DLL; $INSTDIR holds the 64-bit one and the rest (the same folder on 32-bit
; Windows).
Var Dir32
; 1 when Corvane becomes the default provider.
Var MakeDefault
; The CVS client written into config.ini; empty leaves it as it is.
Var Client
; 1 when the user chose the client on its page (written even over a client already configured).
Var ClientChosen
; 1 when a file could only be scheduled for the next restart.
Var Pending
; Where the CVS client of the setup goes.
Var OwnClient
Var Dialog
Var DefaultBox
Var ClientText

!macro SetFolders
  ${If} $INSTDIR == ""
    StrCpy $Dir32 "$PROGRAMFILES32\Corvane"
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Corvane"
    ${Else}
      StrCpy $INSTDIR $Dir32
    ${EndIf}
  ${ElseIf} ${RunningX64}
    StrCpy $Dir32 "$INSTDIR\x86"
  ${Else}
    StrCpy $Dir32 $INSTDIR
  ${EndIf}
  StrCpy $OwnClient "$INSTDIR\cvs\cvs.exe"
!macroend

; The installed version from the uninstall entry, or "" when there is none.
!macro InstalledVersion out
  SetRegView 32
  ReadRegStr ${out} HKLM "${UNINSTALL_KEY}" "DisplayVersion"
!macroend

Section "Corvane for 32-bit IDEs" Sec32
SectionEnd

Section "Corvane for 64-bit IDEs" Sec64
SectionEnd

; Not chosen unless .onInit finds no client.
Section /o "CVS client (CVS 1.12.13 for Windows)" SecClient
SectionEnd

LangString DESC_Sec32 ${LANG_ENGLISH} "corvane.dll for 32-bit IDEs (Visual Studio 2019 and older, most IDEs of their time)."
LangString DESC_Sec64 ${LANG_ENGLISH} "corvane.dll for 64-bit IDEs (Visual Studio 2022 and later)."
LangString DESC_SecClient ${LANG_ENGLISH} "The CVS command-line client Corvane runs (GNU CVS 1.12.13, free software under the GNU GPL), for a computer that has none."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${Sec32} $(DESC_Sec32)
  !insertmacro MUI_DESCRIPTION_TEXT ${Sec64} $(DESC_Sec64)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClient} $(DESC_SecClient)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; Where the folder came from /D=, the uninstaller is told so through its own command line.
  !insertmacro SetFolders
  StrCpy $MakeDefault 1
  StrCpy $ClientChosen 0
  StrCpy $Pending 0
  ${IfNot} ${RunningX64}
    ; No 64-bit IDE runs here.
    !insertmacro UnselectSection ${Sec64}
    !insertmacro SetSectionFlag ${Sec64} ${SF_RO}
  ${EndIf}

  !insertmacro InstalledVersion $0
  ${If} $0 != ""
    ${VersionCompare} $0 "${VERSION}" $1
    ${If} $1 == 1
      ${If} ${Silent}
        SetErrorLevel ${EXIT_DOWNGRADE}
        Quit
      ${EndIf}
      MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "Corvane $0 is installed, which is newer than this setup's ${VERSION}.$\r$\n$\r$\nReplace it with the older version?" IDYES +3
        SetErrorLevel ${EXIT_DOWNGRADE}
        Quit
    ${EndIf}
  ${EndIf}
  Call FindClient
  ; Where no client was found, the setup's own is chosen and configured; one an earlier setup
  ; installed is chosen too, to be brought up to date.
  ${If} $Client == ""
  ${OrIf} $Client == $OwnClient
    !insertmacro SelectSection ${SecClient}
    StrCpy $Client $OwnClient
  ${EndIf}
FunctionEnd

; The finish page's title says when the new version is in place.
Function FinishShow
  ${If} $Pending == 1
    ${NSD_SetText} $mui.FinishPage.Title "Corvane ${VERSION} is installed when Windows restarts"
  ${EndIf}
FunctionEnd

Function ComponentsLeave
  ${IfNot} ${SectionIsSelected} ${Sec32}
  ${AndIfNot} ${SectionIsSelected} ${Sec64}
    MessageBox MB_OK|MB_ICONEXCLAMATION "Choose at least one of the two: Corvane for 32-bit IDEs or for 64-bit IDEs."
    Abort
  ${EndIf}
  ; The client page offers the setup's client while it is chosen, and never once it is not.
  ${If} ${SectionIsSelected} ${SecClient}
    ${If} $ClientChosen == 0
      StrCpy $Client $OwnClient
    ${EndIf}
  ${ElseIf} $Client == $OwnClient
    StrCpy $Client ""
    Call FindClient
  ${EndIf}
FunctionEnd

Function DefaultProviderPage
  !insertmacro MUI_HEADER_TEXT "Default provider" "Which source-control provider your IDE uses"
  nsDialogs::Create 1018
  Pop $Dialog
  ${NSD_CreateLabel} 0 0 100% 36u "An IDE offers the providers installed on this computer and starts with the default one. Another provider may be the default now; the uninstaller gives that one back."
  Pop $0
  ${NSD_CreateCheckbox} 0 44u 100% 12u "Make Corvane the default source-control provider"
  Pop $DefaultBox
  ${If} $MakeDefault == 1
    ${NSD_Check} $DefaultBox
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function DefaultProviderLeave
  ${NSD_GetState} $DefaultBox $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $MakeDefault 1
  ${Else}
    StrCpy $MakeDefault 0
  ${EndIf}
FunctionEnd

; $Client: the client config.ini names already (where that file exists), else cvs.exe on the PATH, else
; the first of the usual folders that holds one; empty when there is none.
!macro TryClient path
  ${If} $Client == ""
  ${AndIf} ${FileExists} "${path}"
    StrCpy $Client "${path}"
  ${EndIf}
!macroend

Function FindClient
  StrCpy $Client ""
  ReadINIStr $0 "$INSTDIR\config.ini" "CVS" "CVSCMD"
  ${If} $0 == ""
    ReadINIStr $0 "$Dir32\config.ini" "CVS" "CVSCMD"
  ${EndIf}
  !insertmacro TryClient $0
  ${If} $Client == ""
    ClearErrors
    SearchPath $0 "cvs.exe"
    ${IfNot} ${Errors}
      StrCpy $Client $0
    ${EndIf}
  ${EndIf}
  !insertmacro TryClient "$PROGRAMFILES32\CVSNT\cvs.exe"
  !insertmacro TryClient "$PROGRAMFILES64\CVSNT\cvs.exe"
  !insertmacro TryClient "$PROGRAMFILES32\TortoiseCVS\cvs.exe"
  !insertmacro TryClient "$PROGRAMFILES32\CVS\cvs.exe"
  !insertmacro TryClient "$PROGRAMFILES64\CVS\cvs.exe"
  !insertmacro TryClient "$PROGRAMFILES32\GnuWin32\bin\cvs.exe"
  !insertmacro TryClient "C:\cygwin64\bin\cvs.exe"
  !insertmacro TryClient "C:\cygwin\bin\cvs.exe"
FunctionEnd

Function BrowseClient
  nsDialogs::SelectFileDialog open "$Client" "CVS client (cvs.exe)|cvs.exe|Programs (*.exe)|*.exe"
  Pop $0
  ${If} $0 != ""
    ${NSD_SetText} $ClientText $0
  ${EndIf}
FunctionEnd

Function ClientPage
  !insertmacro MUI_HEADER_TEXT "CVS client" "The program Corvane runs for every CVS command"
  nsDialogs::Create 1018
  Pop $Dialog
  ${If} $Client == $OwnClient
    StrCpy $0 "Corvane runs the CVS command-line client. Setup installs its own (CVS 1.12.13, chosen on the previous page) here; keep it, or browse to another:"
  ${ElseIf} $Client != ""
    StrCpy $0 "Corvane runs the CVS command-line client. Setup found this one; keep it, or browse to another:"
  ${Else}
    StrCpy $0 "Corvane runs the CVS command-line client, and Setup found none on the PATH or in the usual folders. Browse to cvs.exe, or leave the box empty and set CVSCMD in config.ini later:"
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 30u $0
  Pop $1
  ${NSD_CreateText} 0 36u 80% 12u $Client
  Pop $ClientText
  ${NSD_CreateBrowseButton} 82% 35u 18% 14u "Browse..."
  Pop $1
  ${NSD_OnClick} $1 BrowseClient
  nsDialogs::Show
FunctionEnd

Function ClientLeave
  ${NSD_GetText} $ClientText $0
  ; The setup's own client is not there yet while it is chosen: it is installed with the DLLs.
  ${If} $0 != ""
  ${AndIfNot} ${FileExists} $0
    ${IfNot} $0 == $OwnClient
    ${OrIfNot} ${SectionIsSelected} ${SecClient}
      MessageBox MB_OK|MB_ICONEXCLAMATION "There is no program at $0. Browse to cvs.exe, or leave the box empty."
      Abort
    ${EndIf}
  ${EndIf}
  StrCpy $Client $0
  StrCpy $ClientChosen 1
FunctionEnd

; The provider's keys in the registry view chosen before the call; $0 is the full path of the DLL of
; that view's bitness. A default provider that was set before is kept in the provider key, so that the
; uninstaller can give it back.
Function WriteProviderKeys
  WriteRegStr HKLM "${PROVIDER_KEY}" "SCCServerName" "Corvane"
  WriteRegStr HKLM "${PROVIDER_KEY}" "SCCServerPath" $0
  WriteRegStr HKLM "${SCC_KEY}\InstalledSCCProviders" "Corvane" "${PROVIDER_KEY}"
  ${If} $MakeDefault == 1
    ReadRegStr $1 HKLM "${SCC_KEY}" "ProviderRegKey"
    ${If} $1 != ""
    ${AndIf} $1 != "${PROVIDER_KEY}"
      WriteRegStr HKLM "${PROVIDER_KEY}" "PreviousProviderRegKey" $1
    ${EndIf}
    WriteRegStr HKLM "${SCC_KEY}" "ProviderRegKey" "${PROVIDER_KEY}"
  ${EndIf}
FunctionEnd

; Whether the DLL in folder $0 is held loaded by a running program: a loaded DLL cannot be opened for
; writing. $1 is 1 when it is.
Function DllInUse
  StrCpy $1 0
  ${If} ${FileExists} "$0\corvane.dll"
    ClearErrors
    FileOpen $2 "$0\corvane.dll" a
    ${If} ${Errors}
      StrCpy $1 1
    ${Else}
      FileClose $2
    ${EndIf}
  ${EndIf}
FunctionEnd

; Before anything is written: every DLL to replace must be free, or the user agrees to a replacement at
; the next restart. Silent, a DLL in use ends the setup with nothing changed.
Function CheckDllsFree
  StrCpy $R9 0 ; 1: replace at the next restart
  retry:
  StrCpy $R8 0
  ${If} ${SectionIsSelected} ${Sec32}
    StrCpy $0 $Dir32
    Call DllInUse
    ${If} $1 == 1
      StrCpy $R8 "$Dir32\corvane.dll"
    ${EndIf}
  ${EndIf}
  ${If} $R8 == 0
  ${AndIf} ${SectionIsSelected} ${Sec64}
    StrCpy $0 $INSTDIR
    Call DllInUse
    ${If} $1 == 1
      StrCpy $R8 "$INSTDIR\corvane.dll"
    ${EndIf}
  ${EndIf}
  ${If} $R8 != 0
    DetailPrint "$R8 is in use by a running program."
    ${If} ${Silent}
      SetErrorLevel ${EXIT_IN_USE}
      Quit
    ${EndIf}
    MessageBox MB_ABORTRETRYIGNORE|MB_ICONEXCLAMATION "$R8 is in use: a program that has Corvane loaded, most likely your IDE, is running.$\r$\n$\r$\nClose it and choose Retry.$\r$\nChoose Ignore to replace the file when Windows restarts.$\r$\nChoose Abort to leave everything as it is." IDRETRY retry IDIGNORE later
      SetErrorLevel ${EXIT_IN_USE}
      Quit
    later:
    StrCpy $R9 1
  ${EndIf}
FunctionEnd

; $R0 is set to 1 when the files named by $R1 and $R2 have the same bytes, to 0 otherwise. One copy
; for the setup and one for the uninstaller, as NSIS keeps their functions apart.
!macro SameFileBody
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
!macroend
Function SameFile
  !insertmacro SameFileBody
FunctionEnd
Function un.SameFile
  !insertmacro SameFileBody
FunctionEnd

; Puts the DLL ${source} into folder $0 with the settings beside it; $R9 = 1 allows a replacement at the
; next restart. config.ini is written only where it is missing; the client goes into it where the user
; chose one, or where the one it names does not exist.
!macro InstallDll source
  SetOutPath $0
  ClearErrors
  ${If} $R9 == 1
    ; Beside the DLL in use, to take its place when Windows restarts.
    Delete "$0\corvane.dll.new"
    File "/oname=corvane.dll.new" "${source}"
    Rename /REBOOTOK "$0\corvane.dll.new" "$0\corvane.dll"
  ${Else}
    File "/oname=corvane.dll" "${source}"
  ${EndIf}
  ${If} ${RebootFlag}
    StrCpy $Pending 1
  ${EndIf}
  ; $3: 1 while config.ini is the setup's own (new, or as the last setup left it).
  StrCpy $3 0
  ${IfNot} ${FileExists} "$0\config.ini"
    File "/oname=config.ini" "${CONFIG}"
    StrCpy $3 1
  ${Else}
    StrCpy $R1 "$0\config.ini"
    StrCpy $R2 "$0\setup-config.ini"
    Call SameFile
    StrCpy $3 $R0
  ${EndIf}
  ReadINIStr $4 "$0\config.ini" "CVS" "CVSCMD"
  ${If} $Client != ""
    ${If} $ClientChosen == 1
    ${OrIf} $4 == ""
    ${OrIfNot} ${FileExists} $4
      WriteINIStr "$0\config.ini" "CVS" "CVSCMD" $Client
      FlushINI "$0\config.ini"
    ${EndIf}
  ${EndIf}
  ; The settings as this setup left them, for the uninstaller to tell whether anyone changed them.
  ${If} $3 == 1
    CopyFiles /SILENT "$0\config.ini" "$0\setup-config.ini"
  ${EndIf}
!macroend

Section "-Install"
  Call CheckDllsFree
  SetRegView 32
  ${If} ${SectionIsSelected} ${Sec32}
    StrCpy $0 $Dir32
    !insertmacro InstallDll "${DLL32}"
    StrCpy $0 "$Dir32\corvane.dll"
    Call WriteProviderKeys
  ${EndIf}
  ${If} ${SectionIsSelected} ${Sec64}
    StrCpy $0 $INSTDIR
    !insertmacro InstallDll "${DLL64}"
    SetRegView 64
    StrCpy $0 "$INSTDIR\corvane.dll"
    Call WriteProviderKeys
  ${EndIf}

  ${If} ${SectionIsSelected} ${SecClient}
    SetOutPath "$INSTDIR\cvs"
    File "/oname=cvs.exe" "${CLIENT}"
    File "/oname=COPYING.txt" "${CLIENT_LICENSE}"
    File "/oname=SOURCE.txt" "${CLIENT_SOURCE}"
  ${EndIf}

  SetOutPath $INSTDIR
  File "/oname=LICENSE.txt" "${LICENSE}"
  File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES}"
  File "/oname=install-windows.txt" "${GUIDE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The uninstall entry, in the view a 32-bit setup program writes (Windows lists both views). The
  ; version is recorded only when every file is in place; a replacement waiting for the restart keeps
  ; the version that is still installed (or none) until then.
  SetRegView 32
  ReadRegStr $5 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $Pending == 1
    ${If} $5 != ""
      DetailPrint "corvane.dll is replaced when Windows restarts; until then version $5 stays installed."
    ${Else}
      DetailPrint "corvane.dll is replaced when Windows restarts; no version is recorded until then."
    ${EndIf}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PendingVersion" "${VERSION}"
    ; After the restart, the uninstaller records the new version once it finds the files in place.
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    WriteRegStr HKLM "${RUNONCE_KEY}" "${RUNONCE_VALUE}" '"$INSTDIR\uninstall.exe" /completeupgrade'
    SetRegView 32
  ${Else}
    StrCpy $5 "${VERSION}"
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "PendingVersion"
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Corvane (source-control provider for CVS)"
  ${If} $5 != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" $5
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Corvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\install-windows.txt"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Folder32" $Dir32
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $6 $7 $8
  ${If} $Dir32 != $INSTDIR
    ${GetSize} "$Dir32" "/S=0K" $7 $8 $9
    IntOp $6 $6 + $7
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $6
  ${If} $Pending == 1
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONINFORMATION "corvane.dll is replaced when Windows restarts."
    ${EndIf}
  ${EndIf}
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


; What the setup put into the folder $0: the DLL, config.ini while it is as the setup left it, and the
; idle folder a provider of an older version kept beside the DLL. A DLL held loaded goes at the next
; restart, and the folder with it. The folder goes when that leaves it empty.
Function un.RemoveFiles
  ClearErrors
  Delete "$0\corvane.dll"
  ${If} ${Errors}
    Delete /REBOOTOK "$0\corvane.dll"
    DetailPrint "$0\corvane.dll is in use; it is removed when Windows restarts."
    StrCpy $Pending 1
  ${EndIf}
  StrCpy $R1 "$0\config.ini"
  StrCpy $R2 "$0\setup-config.ini"
  Call un.SameFile
  ${If} $R0 == 1
    Delete "$0\config.ini"
  ${EndIf}
  Delete "$0\setup-config.ini"
  RMDir /r "$0\temp"
  RMDir /REBOOTOK $0
FunctionEnd

Function un.onInit
  SetRegView 32
  ReadRegStr $Dir32 HKLM "${UNINSTALL_KEY}" "Folder32"
  ${If} $Dir32 == ""
    StrCpy $Dir32 "$PROGRAMFILES32\Corvane"
    ${IfNot} ${RunningX64}
      StrCpy $Dir32 $INSTDIR
    ${EndIf}
  ${EndIf}
  StrCpy $Pending 0
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/completeupgrade" $1
  ${IfNot} ${Errors}
    Call un.CompleteUpgrade
    Quit
  ${EndIf}
FunctionEnd

; Run once at the start of Windows after an upgrade that left DLLs to the restart: when each of them
; took its place (no corvane.dll.new is left beside it), the version that waited is the installed one.
; Where a replacement failed, the old version stays recorded.
Function un.CompleteUpgrade
  SetRegView 32
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "PendingVersion"
  ${If} $2 != ""
  ${AndIfNot} ${FileExists} "$Dir32\corvane.dll.new"
  ${AndIfNot} ${FileExists} "$INSTDIR\corvane.dll.new"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" $2
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "PendingVersion"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetRegView 32
  Call un.RemoveProviderKeys
  ${If} ${RunningX64}
    SetRegView 64
    Call un.RemoveProviderKeys
  ${EndIf}
  ; The 32-bit folder first: with /D= it lies inside the other one.
  ${If} $Dir32 != $INSTDIR
    StrCpy $0 $Dir32
    Call un.RemoveFiles
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\install-windows.txt"
  Delete "$INSTDIR\cvs\cvs.exe"
  Delete "$INSTDIR\cvs\COPYING.txt"
  Delete "$INSTDIR\cvs\SOURCE.txt"
  RMDir "$INSTDIR\cvs"
  ; An upgrade that still waited for the restart has nothing left to record.
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  DeleteRegValue HKLM "${RUNONCE_KEY}" "${RUNONCE_VALUE}"
  SetRegView 32
  StrCpy $0 $INSTDIR
  Call un.RemoveFiles

  SetRegView 32
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${If} $Pending == 1
  ${AndIfNot} ${Silent}
    MessageBox MB_OK|MB_ICONINFORMATION "A program still has corvane.dll loaded. It is removed when Windows restarts."
  ${EndIf}
SectionEnd
