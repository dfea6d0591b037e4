import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The users tab: a dense row per user (name, e-mail, code and subscription, usage, the switch
// that enables or disables them, and plan assignment); search, creation by login code, and
// the pager. A disabled user's row is outlined, dimmed and marked "Disabled".
Item {
    id: page

    objectName: "adminUsersPage"

    readonly property AdminPageController tabController: controller

    AdminUsersController {
        id: controller
        state: SharedState
    }

    AdminListFrame {
        anchors.fill: parent
        controller: controller
        emptyTitle: qsTrId("admin.users.empty")
        emptyIconName: "person_search"

        AdminSearchField {
            objectName: "search"
            controller: controller
            label: qsTrId("admin.users.search")
        }
        M3Button {
            objectName: "createUser"
            iconName: "person_add"
            text: qsTrId("common.create")
            onClicked: controller.createUser()
        }

        delegate: Rectangle {
            id: card

            required property int index
            required property var userId
            required property string name
            required property string summaryLine
            required property string subscriptionLine
            required property string stateText
            required property bool active
            required property string devicesLine
            required property string downLine
            required property string upLine
            required property bool pending

            readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

            objectName: "userCard" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            implicitHeight: 60
            radius: M3Tokens.shape.medium
            color: card.active ? card.colors.surfaceContainerLow : "transparent"
            border.width: card.active ? 0 : 1
            border.color: card.colors.outlineVariant

            Accessible.role: Accessible.ListItem
            Accessible.name: card.name
            Accessible.description: card.summaryLine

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
                        text: card.name
                        font: M3Tokens.type.titleSmall
                        color: card.active ? card.colors.contentOnSurface
                                           : card.colors.contentOnSurfaceVariant
                        elide: Text.ElideRight
                    }
                    AdminStateBadge {
                        id: badge
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.stateText
                    }
                }
                M3Label {
                    width: parent.width
                    text: card.summaryLine
                    font: M3Tokens.type.bodySmall
                    color: card.colors.contentOnSurfaceVariant
                    elide: Text.ElideRight
                }
            }

            // Usage: beside the actions where the row has room, else left out (the user's
            // devices page tells it all).
            Column {
                id: usage
                anchors.right: actions.left
                anchors.rightMargin: M3Tokens.spacing.large
                anchors.verticalCenter: parent.verticalCenter
                visible: card.width >= 640
                width: visible ? implicitWidth : 0
                spacing: 2

                M3Label {
                    text: card.devicesLine
                    font: M3Tokens.type.labelMedium
                    color: card.colors.contentOnSurfaceVariant
                }
                M3Label {
                    text: card.downLine + "  " + card.upLine
                    font: M3Tokens.type.labelMedium
                    color: card.colors.contentOnSurfaceVariant
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: M3Tokens.spacing.small
                anchors.verticalCenter: parent.verticalCenter
                spacing: M3Tokens.spacing.small
                enabled: !card.pending

                // Shows the backend's state: a press asks for the change (disabling asks
                // first), the answer moves it.
                M3Switch {
                    objectName: "activeSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    checkable: false
                    checked: card.active
                    Accessible.name: qsTrId("admin.users.active")
                    onClicked: controller.toggleUser(card.userId)
                }
                M3IconButton {
                    objectName: "assignPlan"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "workspace_premium"
                    toolTip: qsTrId("admin.users.assign_plan")
                    onClicked: controller.assignPlan(card.userId)
                }
            }
        }
    }
}
