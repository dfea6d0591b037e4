import QtQuick
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.Controls

// A row of the servers and plans lists: the name (with the mark of a server users cannot
// have), one line of details, a readable hint of its raw figures, and at the end the edit
// button and a red delete button, which asks before it deletes. A record whose change runs
// takes no other.
Rectangle {
    id: row

    required property int index
    required property string name
    required property string details
    required property string hint
    required property string stateText
    required property bool pending
    required property var recordId

    signal editRequested()
    signal deleteRequested()

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    // Switched off: drawn as an outline only, its name dimmed, with its badge.
    readonly property bool switchedOff: stateText !== ""

    width: ListView.view.width - 2 * M3Tokens.spacing.large
    x: M3Tokens.spacing.large
    implicitHeight: 60
    radius: M3Tokens.shape.medium
    color: switchedOff ? "transparent" : colors.surfaceContainerLow
    border.width: switchedOff ? 1 : 0
    border.color: colors.outlineVariant

    Accessible.role: Accessible.ListItem
    Accessible.name: name
    Accessible.description: details

    Column {
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.leftMargin: M3Tokens.spacing.large
        anchors.rightMargin: M3Tokens.spacing.medium
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            width: parent.width
            spacing: M3Tokens.spacing.small

            M3Label {
                width: Math.min(implicitWidth, parent.width - badge.implicitWidth - parent.spacing)
                text: row.name
                font: M3Tokens.type.titleSmall
                color: row.switchedOff ? row.colors.contentOnSurfaceVariant
                                       : row.colors.contentOnSurface
                elide: Text.ElideRight
            }
            AdminStateBadge {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                text: row.stateText
                iconName: "visibility_off"
            }
        }
        M3Label {
            width: parent.width
            text: row.details
            font: M3Tokens.type.bodySmall
            color: row.colors.contentOnSurfaceVariant
            elide: Text.ElideRight
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: M3Tokens.spacing.small
        anchors.verticalCenter: parent.verticalCenter
        spacing: M3Tokens.spacing.extraSmall
        enabled: !row.pending

        M3Label {
            objectName: "hint"
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: M3Tokens.spacing.small
            visible: row.hint !== ""
            text: row.hint
            font: M3Tokens.type.labelLarge
            color: row.colors.contentOnSurfaceVariant
        }
        M3IconButton {
            objectName: "edit"
            iconName: "edit"
            toolTip: qsTrId("admin.edit")
            onClicked: row.editRequested()
        }
        M3IconButton {
            objectName: "delete"
            iconName: "delete"
            iconColor: row.colors.error
            toolTip: qsTrId("admin.delete")
            onClicked: row.deleteRequested()
        }
    }
}
