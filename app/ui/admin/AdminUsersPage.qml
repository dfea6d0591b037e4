import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The users tab: a card per user with its switch, usage and plan assignment; search, creation
// by login code, and the pager.
Item {
    id: page

    objectName: "adminUsersPage"

    AdminUsersController {
        id: controller
        state: SharedState
        onFormRequested: dialog.open()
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

        delegate: M3Card {
            id: card

            required property int index
            required property var userId
            required property string name
            required property string emailLine
            required property string codeLine
            required property string subscriptionLine
            required property bool active
            required property string devicesLine
            required property string downLine
            required property string upLine
            required property bool pending

            objectName: "userCard" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            variant: M3Card.Outlined

            ColumnLayout {
                anchors.fill: parent
                spacing: M3Tokens.spacing.medium

                RowLayout {
                    Layout.fillWidth: true
                    spacing: M3Tokens.spacing.large

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: M3Tokens.spacing.extraSmall

                        M3Label {
                            Layout.fillWidth: true
                            text: card.name
                            font: M3Tokens.type.titleMedium
                            elide: Text.ElideRight
                        }
                        Repeater {
                            model: [card.emailLine, card.codeLine, card.subscriptionLine]
                            M3Label {
                                required property string modelData
                                Layout.fillWidth: true
                                text: modelData
                                color: card.colors.contentOnSurfaceVariant
                                elide: Text.ElideRight
                            }
                        }
                    }
                    // Shows the backend's state: a press asks for the change, the answer moves it.
                    M3Switch {
                        objectName: "activeSwitch"
                        Layout.alignment: Qt.AlignTop
                        checkable: false
                        checked: card.active
                        enabled: !card.pending
                        Accessible.name: qsTrId("admin.users.active")
                        onClicked: controller.toggleUser(card.userId)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: M3Tokens.spacing.medium
                    Repeater {
                        model: [card.devicesLine, card.downLine, card.upLine]
                        M3Label {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: modelData
                            font: M3Tokens.type.labelLarge
                            elide: Text.ElideRight
                        }
                    }
                }

                M3Button {
                    objectName: "assignPlan"
                    Layout.alignment: Qt.AlignRight
                    variant: M3Button.Tonal
                    iconName: "workspace_premium"
                    text: qsTrId("admin.users.assign_plan")
                    enabled: !card.pending
                    onClicked: controller.assignPlan(card.userId)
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
