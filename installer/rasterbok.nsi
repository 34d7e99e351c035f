; The Windows installer, in Dutch: Rasterbok into C:\Rasterbok (no other folder is offered),
; with the word list, a Start menu entry and an uninstaller. Installing over an earlier version
; replaces only the installer's own files; the uninstaller removes exactly those (the lists that
; make-installer.sh writes), so settings, games and the recovery copy stay. /S runs silently.
;
; makensis -DVERSION=... -DOUTFILE=... -DINSTALL_FILES=... -DUNINSTALL_FILES=... rasterbok.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Rasterbok"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rasterbok"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "C:\Rasterbok"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Dit installeert ${PRODUCT} ${VERSION} in de folder C:\Rasterbok.$\r$\n$\r$\nEen eerdere versie daar wordt vervangen; instellingen, partijen en de herstelkopie blijven staan.$\r$\n$\r$\nKlik op Volgende om verder te gaan."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tavik2002.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

Section "Rasterbok"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${INSTALL_FILES}"
  WriteUninstaller "$INSTDIR\Verwijder Rasterbok.exe"
  CreateShortCut "$SMPROGRAMS\Rasterbok.lnk" "$INSTDIR\Tavik2002.exe" "" "$INSTDIR\Tavik2002.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Verwijder Rasterbok.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Verwijder Rasterbok.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function .onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Rasterbok.lnk"
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\Verwijder Rasterbok.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd
