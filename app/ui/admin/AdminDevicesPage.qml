import QtQuick
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The devices tab: a dense row per device (in English in every language) with its counters
// and its actions; search, creation and the pager. Deleting and resetting the counters ask
// first. An inactive device's row is outlined, dimmed and marked "Inactive".
Item {
    id: page

    objectName: "adminDevicesPage"

    readonly property AdminPageController tabController: controller

    AdminDevicesController {
        id: controller
        state: SharedState
    }

    AdminListFrame {
        anchors.fill: parent
        controller: controller
        emptyTitle: qsTrId("admin.devices.empty")
        emptyIconName: "devices"

        AdminSearchField {
            objectName: "search"
            controller: controller
            label: "Search devices"
        }
        M3Button {
            objectName: "newDevice"
            iconName: "add"
            text: "New"
            onClicked: controller.saveDevice()
        }

        delegate: Rectangle {
            id: card

            required property int index
            required property var deviceId
            required property string deviceUid
            required property string details
            required property string downLine
            required property string upLine
            required property string lastSeenLine
            required property string stateText
            required property bool active
            required property bool hasUser
            required property bool pending

            readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

            objectName: "deviceCard" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            implicitHeight: 60
            radius: M3Tokens.shape.medium
            color: card.active ? card.colors.surfaceContainerLow : "transparent"
            border.width: card.active ? 0 : 1
            border.color: card.colors.outlineVariant

            Accessible.role: Accessible.ListItem
            Accessible.name: card.deviceUid
            Accessible.description: card.details

            Column {
                anchors.left: parent.left
                anchors.right: usage.left
                anchors.leftMargin: M3Tokens.spacing.large
                anchors.rightMargin: M3Tokens.spacing.medium
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Row {
                    width: parent.width
                    spacing: M3Tokens.spacing.small

                    M3Label {
                        width: Math.min(implicitWidth,
                                        parent.width - badge.implicitWidth - parent.spacing)
                        text: card.deviceUid
                        font: M3Tokens.type.titleSmall
                        color: card.active ? card.colors.contentOnSurface
                                           : card.colors.contentOnSurfaceVariant
                        elide: Text.ElideMiddle
                    }
                    AdminStateBadge {
                        id: badge
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.stateText
                    }
                }
                M3Label {
                    width: parent.width
                    text: card.lastSeenLine !== "" ? card.details + " · " + card.lastSeenLine
                                                   : card.details
                    font: M3Tokens.type.bodySmall
                    color: card.colors.contentOnSurfaceVariant
                    elide: Text.ElideRight
                }
            }

            Column {
                id: usage
                anchors.right: actions.left
                anchors.rightMargin: M3Tokens.spacing.medium
                anchors.verticalCenter: parent.verticalCenter
                visible: card.width >= 600
                width: visible ? implicitWidth : 0
                spacing: 2

                M3Label {
                    text: card.downLine
                    font: M3Tokens.type.labelMedium
                    color: card.colors.contentOnSurfaceVariant
                }
                M3Label {
                    text: card.upLine
                    font: M3Tokens.type.labelMedium
                    color: card.colors.contentOnSurfaceVariant
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: M3Tokens.spacing.small
                anchors.verticalCenter: parent.verticalCenter
                enabled: !card.pending

                M3IconButton {
                    objectName: "editDevice"
                    iconName: "edit"
                    toolTip: "Edit"
                    onClicked: controller.saveDevice(card.deviceId)
                }
                M3IconButton {
                    objectName: "attachDetachUser"
                    iconName: card.hasUser ? "link_off" : "person_add"
                    toolTip: card.hasUser ? "Detach User" : "Attach User"
                    onClicked: controller.attachDetachDeviceUser(card.deviceId)
                }
                M3IconButton {
                    objectName: "resetTraffic"
                    iconName: "refresh"
                    toolTip: "Reset Traffic"
                    onClicked: controller.resetTraffic(card.deviceId)
                }
                M3IconButton {
                    objectName: "deleteDevice"
                    iconName: "delete"
                    iconColor: card.colors.error
                    toolTip: "Delete"
                    onClicked: controller.deleteDevice(card.deviceId)
                }
            }
        }
    }
}
