; The installer of lattice-cartoon for 64-bit Windows, made by make-dist
; (the target windows-dist, tools/windows-dist) with makensis. It puts the
; program, its README and its licence in a folder under Program Files, the
; screensaver in System32 where Windows looks for screensavers, a Start menu
; entry for all users, and an uninstaller that Apps and Features lists and
; that removes all of it. /S installs and uninstalls without a question.
;
; make-dist gives: VERSION; OUTFILE, the installer's path; FILES, the folder
; of the files; and payload.nsh (on the include path), the files as macros
; lattice_install_files and lattice_remove_files, with SYSTEM_KB, the
; kilobytes that go to System32.
;
; The installer is itself a 64-bit program (the amd64 stub): its System32 and
; its registry are the 64-bit ones, with no WOW64 redirection to turn off, and
; it starts only on the 64-bit Windows that the program needs.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include payload.nsh

!define DISPLAY_NAME "Lattice"
!define PUBLISHER "the lattice developers"
!define PROGRAM "lattice-cartoon.exe"
!define SHORTCUT "$SMPROGRAMS\${DISPLAY_NAME}.lnk"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\lattice-cartoon"

Name "${DISPLAY_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\lattice-cartoon"
; Installed again, it goes where it went before.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" InstallLocation
VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "${DISPLAY_NAME}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${DISPLAY_NAME} ${VERSION} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey LegalCopyright "MIT License"

!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section
  !insertmacro lattice_install_files
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${DISPLAY_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
  ; In kilobytes: the folder under Program Files, the uninstaller with it,
  ; and what went to System32.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntOp $0 $0 + ${SYSTEM_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section Uninstall
  !insertmacro lattice_remove_files
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: a file of the user's own keeps the folder.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
