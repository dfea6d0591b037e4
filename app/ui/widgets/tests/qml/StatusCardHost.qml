import QtQuick
import Zuvo.App
import Zuvo.Controls

// The servers screen's status card.
Item {
    property alias pulse: card.pulse
    property alias running: card.running
    property alias bytesUsed: card.bytesUsed
    property alias byteLimit: card.byteLimit
    property alias user: card.user

    HomeStatusCard {
        id: card
        objectName: "statusCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: M3Tokens.spacing.large
    }
}
