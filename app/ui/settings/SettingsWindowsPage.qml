import QtQuick
import Zuvo.App

// The Windows settings view: the applications are .exe files.
PerAppTunnellingView {
    objectName: "settingsWindowsPage"
    platform: PerAppTunnellingController.Windows
    title: qsTrId("settings.windows.title")
    allowDescription: qsTrId("settings.mode.allow.description")
    disallowDescription: qsTrId("settings.mode.disallow.description")
    pathHint: "C:\\Program Files\\App\\App.exe"
    pickerNameFilters: [qsTrId("settings.windows.exe_filter") + " (*.exe)"]
}
