import QtQuick
import Zuvo.App

// The Linux settings view: the applications are executable files, checked once picked since
// the picker cannot filter on the execute bit.
PerAppTunnellingView {
    objectName: "settingsLinuxPage"
    platform: PerAppTunnellingController.Linux
    title: qsTrId("settings.linux.title")
    allowDescription: qsTrId("settings.linux.allow_description")
    disallowDescription: qsTrId("settings.linux.disallow_description")
    pathHint: "/usr/bin/app"
}
