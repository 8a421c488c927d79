; The Zymborks' installer, made by make windows:
;   makensis -DBUILD=GAME_BUILD_FOLDER -DSOURCE=FOLDER -DOUTFILE=SETUP.EXE zymborks.nsi
; For the current user, without administrator rights: the game goes to the user's own
; programs folder, with a Start-menu entry and an uninstaller that leaves the best score
; (in %APPDATA%\zymborks) where it is. The build's installer.nsh gives the version, the
; publisher, the icon, the side picture and the licence page's text.
; 64-bit, as the game is (and so Wine without its 32-bit half runs it too).
!include "${BUILD}\generated\installer.nsh"
!include MUI2.nsh
!include FileFunc.nsh
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
Name "The Zymborks" "The Zymborks ${VERSION}"
BrandingText "The Zymborks ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Zymborks"
InstallDirRegKey HKCU "Software\Zymborks" "InstallDir"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zymborks"

; The game's own face: its icon on both programs, its alien on black beside the first and
; last pages, instead of NSIS's pictures.
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "The Zymborks ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "55 aliens march on your four bunkers. Hold them off with one cannon.$\r$\n$\r$\n\
This puts the game in your own programs folder and on the Start menu. It asks for no \
administrator rights, and uninstalling it (Settings > Apps) keeps your best score.$\r$\n$\r$\n\
$_CLICK"
; The side picture is stored without its date, which is the build's, not the commit's:
; the installer is the same from every build.
SetDateSave off
!insertmacro MUI_PAGE_WELCOME
; Each paragraph of the licences is one line here, which the page wraps once.
!define MUI_LICENSEPAGE_TEXT_TOP "The game's licences:"
!define MUI_LICENSEPAGE_BUTTON "Next >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM \
  "LICENSE.txt, GPL-2.txt and the licences folder, installed with the game, hold the texts in full."
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\zymborks.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start The Zymborks"
!insertmacro MUI_PAGE_FINISH
SetDateSave on
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "The Zymborks"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\zymborks.exe"
  File "${SOURCE}\SDL2.dll"
  File "${SOURCE}\*.txt"
  ; The runner is a console program: apart, where a curious double-click does not find it
  ; (and no longer beside the game, where an earlier installer put it).
  Delete "$INSTDIR\zymborks-sim.exe"
  SetOutPath "$INSTDIR\tools"
  File "${SOURCE}\tools\zymborks-sim.exe"
  SetOutPath "$INSTDIR\licences"
  File "${SOURCE}\licences\*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\The Zymborks.lnk" "$INSTDIR\zymborks.exe"
  WriteRegStr HKCU "Software\Zymborks" "InstallDir" "$INSTDIR"
  ; What Settings > Apps shows; the game has no web address to give.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "The Zymborks"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zymborks.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, as installed.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there: the best score in %APPDATA%\zymborks stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\The Zymborks.lnk"
  Delete "$INSTDIR\zymborks.exe"
  Delete "$INSTDIR\tools\zymborks-sim.exe"
  RMDir "$INSTDIR\tools"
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
