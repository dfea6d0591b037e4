import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// How long the current connection has been up: "Connection Time" over the clock (00:00 while
// no connection is up), in the digits of the language shown.
ColumnLayout {
    id: widget

    readonly property string clockText: SharedState.vpnProvider
                                        ? SharedState.vpnProvider.connectionTime : "00:00"

    spacing: M3Tokens.spacing.extraSmall

    // The labels stretch: a layout whose children all keep their size caps its own width at
    // theirs, and the clock would sit at the start of a wide window.

    M3Label {
        objectName: "connectionTimeLabel"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: qsTrId("vpn.connection_time")
        font: M3Tokens.type.titleSmall
        color: colors.contentOnSurfaceVariant
    }
    M3Label {
        objectName: "connectionTimeValue"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: AppLocalizations.format.digits(widget.clockText)
        font: Qt.font({
            pixelSize: M3Tokens.type.displaySmall.pixelSize,
            weight: Font.Medium,
            features: { "tnum": 1 }
        })
        Accessible.name: qsTrId("vpn.connection_time") + " " + text
    }
}
