; The Windows installer: the programs with Qt's files in Program Files, the
; Start-menu entries, the uninstaller under Apps & features, and the folder
; for the setup-record files under the common application data folder.
; scripts/windows-program.sh defines VERSION, STAGE (the installed folder's
; files), LISTS (the generated file lists) and OUTFILE.
; A 64-bit installer for a 64-bit program: it runs where the program runs.
Target amd64-unicode
SetCompressor /SOLID lzma
!include MUI2.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Trelvix"
!define PRODUCT_KEY "Software\ZEL\Trelvix"

Name "Trelvix ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Trelvix"
; An earlier installation is upgraded where it is.
InstallDirRegKey HKLM "${PRODUCT_KEY}" "InstallDir"
RequestExecutionLevel admin
BrandingText "Trelvix ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Trelvix"
VIAddVersionKey /LANG=1033 "CompanyName" "ZEL"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) ZEL"
VIAddVersionKey /LANG=1033 "FileDescription" "Trelvix setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!define MUI_ICON "${STAGE}\trelvix.ico"
!define MUI_UNICON "${STAGE}\trelvix.ico"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Trelvix"
  SetOutPath "$INSTDIR"
  !include "${LISTS}\install.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Trelvix.lnk" "$INSTDIR\trelvix.exe" "" "$INSTDIR\trelvix.exe" 0
  CreateShortcut "$SMPROGRAMS\Trelvix manual.lnk" "$INSTDIR\trelvix.pdf"

  ; With the shell context "all", $APPDATA is the common application data folder.
  CreateDirectory "$APPDATA\ZEL\trelvix"
  SetOutPath "$APPDATA\ZEL\trelvix"
  File "/oname=README.txt" "${STAGE}\setup-records-README.txt"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${PRODUCT_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Trelvix"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "ZEL"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trelvix.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !include "${LISTS}\uninstall.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Trelvix.lnk"
  Delete "$SMPROGRAMS\Trelvix manual.lnk"
  ; The setup-record files are the technician's: only the README goes, and the
  ; folders when nothing else is in them.
  Delete "$APPDATA\ZEL\trelvix\README.txt"
  RMDir "$APPDATA\ZEL\trelvix"
  RMDir "$APPDATA\ZEL"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${PRODUCT_KEY}"
  DeleteRegKey /ifempty HKLM "Software\ZEL"
SectionEnd
