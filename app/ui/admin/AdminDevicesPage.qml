import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The devices tab: a card per device (in English in every language) with its counters and
// actions; search, creation and the pager.
Item {
    id: page

    objectName: "adminDevicesPage"

    AdminDevicesController {
        id: controller
        state: SharedState
        onFormRequested: dialog.open()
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

        delegate: M3Card {
            id: card

            required property int index
            required property var deviceId
            required property string deviceUid
            required property string details
            required property string downLine
            required property string upLine
            required property string lastSeenLine
            required property string activeLine
            required property bool hasUser
            required property bool pending

            objectName: "deviceCard" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            variant: M3Card.Outlined

            ColumnLayout {
                anchors.fill: parent
                spacing: M3Tokens.spacing.small

                M3Label {
                    Layout.fillWidth: true
                    text: card.deviceUid
                    font: M3Tokens.type.titleMedium
                    elide: Text.ElideMiddle
                }
                M3Label {
                    Layout.fillWidth: true
                    text: card.details
                    color: card.colors.contentOnSurfaceVariant
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: M3Tokens.spacing.medium
                    Repeater {
                        model: [card.downLine, card.upLine]
                        M3Label {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: modelData
                            font: M3Tokens.type.labelLarge
                        }
                    }
                }
                M3Label {
                    Layout.fillWidth: true
                    visible: card.lastSeenLine !== ""
                    text: card.lastSeenLine
                    color: card.colors.contentOnSurfaceVariant
                }
                M3Label {
                    Layout.fillWidth: true
                    text: card.activeLine
                    color: card.colors.contentOnSurfaceVariant
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: M3Tokens.spacing.extraSmall
                    spacing: M3Tokens.spacing.small
                    enabled: !card.pending

                    M3Button {
                        objectName: "editDevice"
                        variant: M3Button.Outlined
                        iconName: "edit"
                        text: "Edit"
                        onClicked: controller.saveDevice(card.deviceId)
                    }
                    M3Button {
                        objectName: "attachDetachUser"
                        variant: M3Button.Outlined
                        iconName: card.hasUser ? "link_off" : "link"
                        text: card.hasUser ? "Detach User" : "Attach User"
                        onClicked: controller.attachDetachDeviceUser(card.deviceId)
                    }
                    M3Button {
                        objectName: "resetTraffic"
                        variant: M3Button.Outlined
                        iconName: "refresh"
                        text: "Reset Traffic"
                        onClicked: controller.resetTraffic(card.deviceId)
                    }
                    M3Button {
                        objectName: "deleteDevice"
                        variant: M3Button.Outlined
                        destructive: true
                        iconName: "delete"
                        text: "Delete"
                        onClicked: controller.deleteDevice(card.deviceId)
                    }
                }
            }
        }
    }

    AdminFormDialog {
        id: dialog
        form: controller.form
        onSubmitted: controller.submitForm()
    }
}
