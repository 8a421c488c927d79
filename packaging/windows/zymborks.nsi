; The Zymborks' installer, made by make windows:
;   makensis -DVERSION=V -DSOURCE=FOLDER -DOUTFILE=SETUP.EXE zymborks.nsi
; For the current user, without administrator rights: the game goes to the user's own
; programs folder, with a Start-menu entry and an uninstaller that leaves the best score
; (in %APPDATA%\zymborks) where it is.
; 64-bit, as the game is (and so Wine without its 32-bit half runs it too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "The Zymborks ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zymborks"
InstallDirRegKey HKCU "Software\Zymborks" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zymborks"

LicenseText "The game's licences:" "Next >"
LicenseData "${SOURCE}\licences.txt"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "The Zymborks"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\zymborks.exe"
  File "${SOURCE}\zymborks-sim.exe"
  File "${SOURCE}\SDL2.dll"
  File "${SOURCE}\*.txt"
  SetOutPath "$INSTDIR\licences"
  File "${SOURCE}\licences\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\The Zymborks.lnk" "$INSTDIR\zymborks.exe"
  WriteRegStr HKCU "Software\Zymborks" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "The Zymborks"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zymborks.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the best score in %APPDATA%\zymborks stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\The Zymborks.lnk"
  Delete "$INSTDIR\zymborks.exe"
  Delete "$INSTDIR\zymborks-sim.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licences.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\GPL-2.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Zymborks"
SectionEnd
