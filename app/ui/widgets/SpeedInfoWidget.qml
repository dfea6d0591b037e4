import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// This device's traffic: a download and an upload card, each with the current connection's
// share and the total. Side by side from 620 wide, one above the other below that, compact
// below 340.
Item {
    id: widget

    readonly property var usage: SharedState.deviceUsageProvider
    readonly property bool sideBySide: width >= 620
    readonly property bool compact: width < 340

    implicitWidth: 620
    implicitHeight: cards.implicitHeight

    GridLayout {
        id: cards
        anchors.left: parent.left
        anchors.right: parent.right
        columns: widget.sideBySide ? 2 : 1
        columnSpacing: widget.compact ? M3Tokens.spacing.small : M3Tokens.spacing.medium
        rowSpacing: columnSpacing

        TrafficCard {
            objectName: "downloadCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            compact: widget.compact
            label: qsTrId("common.download")
            iconName: "download"
            sessionText: AppLocalizations.format.bytes(widget.usage ? widget.usage.sessionDownloadBytes : 0)
            totalText: AppLocalizations.format.bytes(widget.usage ? widget.usage.downloadBytes : 0)
        }
        TrafficCard {
            objectName: "uploadCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            compact: widget.compact
            label: qsTrId("common.upload")
            iconName: "upload"
            sessionText: AppLocalizations.format.bytes(widget.usage ? widget.usage.sessionUploadBytes : 0)
            totalText: AppLocalizations.format.bytes(widget.usage ? widget.usage.uploadBytes : 0)
        }
    }
}
