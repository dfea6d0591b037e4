; Installer of Zuvo VPN for 64-bit Windows: the service, the client, and the slots of the two
; outside programs the service starts. Built by scripts/package-windows:
;   makensis -DVERSION=1.0.0 -DSERVICE_EXE=... [-DCLIENT_DIR=...] [-DENGINE_EXE=...]
;            [-DROUTE_HELPER_EXE=...] -DOUTFILE=... zuvo_vpn.nsi
; CLIENT_DIR holds zuvo_vpn.exe with what windeployqt put beside it; ENGINE_EXE and
; ROUTE_HELPER_EXE are installed as xray.exe and pathmender.exe. A slot left empty here is
; filled by the administrator later: only the installation folder's owners can write there.

Unicode true
; A 64-bit installer: it sees the 64-bit system folder, registry and Program Files directly.
Target amd64-unicode
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION is required"
!endif
!ifndef SERVICE_EXE
  !error "SERVICE_EXE is required"
!endif
!ifndef OUTFILE
  !define OUTFILE "ZuvoVPN-${VERSION}-setup.exe"
!endif

!define PRODUCT "Zuvo VPN"
!define SERVICE "ZuvoVPNService"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZuvoVPN"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "LegalCopyright" "Zuvo VPN"

; No folder to choose: the service admits only the client beside it, which is safe only in a
; folder that just administrators can write to.
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Runs sc.exe with the arguments; aborts the installation when it fails.
!macro ServiceControl ARGUMENTS
  nsExec::ExecToLog '"$SYSDIR\sc.exe" ${ARGUMENTS}'
  Pop $0
  ${If} $0 != 0
    Abort "The service could not be set up (sc.exe: $0)."
  ${EndIf}
!macroend

; Stops and deletes the service if it is there, and waits (at most 30 s) until the service
; manager has let it go: a deleted service stays until its last handle is closed. Whether it
; is gone is asked of the service manager itself: sc.exe's exit code cannot tell (Wine's is 1
; for every failure).
!macro RemoveService
  nsExec::ExecToLog '"$SYSDIR\sc.exe" stop ${SERVICE}'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\sc.exe" delete ${SERVICE}'
  Pop $0
  ; SC_MANAGER_CONNECT (1), SERVICE_QUERY_STATUS (4).
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i 1) p .r4'
  StrCpy $1 0
  ${Do}
    System::Call 'advapi32::OpenServiceW(p r4, w "${SERVICE}", i 4) p .r5 ?e'
    Pop $7
    ${If} $5 == 0
    ${AndIf} $7 == 1060 ; no such service
      ${Break}
    ${EndIf}
    ${If} $5 != 0
      System::Call 'advapi32::CloseServiceHandle(p r5)'
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 > 60
      ${Break}
    ${EndIf}
    Sleep 500
  ${Loop}
  System::Call 'advapi32::CloseServiceHandle(p r4)'
!macroend

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetShellVarContext all
  !insertmacro RemoveService

  SetOutPath "$INSTDIR"
  File "/oname=ZuvoVPNService.exe" "${SERVICE_EXE}"
!ifdef CLIENT_DIR
  File /r "${CLIENT_DIR}\*.*"
!endif
!ifdef ENGINE_EXE
  File "/oname=xray.exe" "${ENGINE_EXE}"
!endif
!ifdef ROUTE_HELPER_EXE
  File "/oname=pathmender.exe" "${ROUTE_HELPER_EXE}"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; LocalSystem: the route helper changes the machine's routes and the engine sets up the
  ; tunnel's adapter, which need administrator rights that a virtual account does not have.
  ; The service gets its own SID (unrestricted): a restricted one would let the service write
  ; only where that SID is let in, which ProgramData, where it makes its data folder and log,
  ; does not.
  !insertmacro ServiceControl 'create ${SERVICE} binPath= "\"$INSTDIR\ZuvoVPNService.exe\"" type= own start= auto obj= LocalSystem DisplayName= "${PRODUCT} Service"'
  !insertmacro ServiceControl 'description ${SERVICE} "Starts and stops the ${PRODUCT} engine and its routes for the ${PRODUCT} client."'
  !insertmacro ServiceControl 'failure ${SERVICE} reset= 86400 actions= restart/5000/restart/10000/restart/60000'
  ; SERVICE_CONFIG_SERVICE_SID_INFO (5) with SERVICE_SID_TYPE_UNRESTRICTED (1).
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i 0xF003F) p .r4'
  System::Call 'advapi32::OpenServiceW(p r4, w "${SERVICE}", i 0xF01FF) p .r5'
  System::Call 'advapi32::ChangeServiceConfig2W(p r5, i 5, *i 1) i .r6 ?e'
  Pop $7
  System::Call 'advapi32::CloseServiceHandle(p r5)'
  System::Call 'advapi32::CloseServiceHandle(p r4)'
  ; 124 (invalid level): a system without service SID types, as Wine is; Windows has them.
  ${If} $6 == 0
  ${AndIf} $7 != 124
    Abort "The service's SID type could not be set (error $7)."
  ${EndIf}
  !insertmacro ServiceControl 'start ${SERVICE}'

!ifdef CLIENT_DIR
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\zuvo_vpn.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"
!endif

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Zuvo VPN"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro RemoveService

  ; Everything the installer and the service put down: the installation folder with the
  ; service's private folder, the shared data folder and the service log in ProgramData.
  RMDir /r "$INSTDIR"
  RMDir /r "$APPDATA\ZUVO-VPN"
  Delete "$APPDATA\zuvo_vpn_service.log"
  Delete "$APPDATA\zuvo_vpn_service.log.1"
  RMDir /r "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
