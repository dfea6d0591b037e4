import QtQuick
import Zuvo.App
import Zuvo.Controls

// One server card, as a row of the servers screen holds it.
Item {
    property alias server: card.server
    property alias selected: card.selected
    property alias runningHere: card.runningHere
    property alias busy: card.busy

    ServerListCard {
        id: card
        objectName: "serverCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: M3Tokens.spacing.large
    }
}
