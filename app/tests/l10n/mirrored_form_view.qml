import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App

// A small form in the shape of the screens: a tool bar, a row of label, field, button and icon
// over a few controls, and a snack bar. The mirroring is set on the window itself, as the frame
// does, so that popups (snack bars, menus, dialogs) mirror as well.
ApplicationWindow {
    width: 520
    height: 390
    visible: true

    LayoutMirroring.enabled: AppLocalizations.rightToLeft
    LayoutMirroring.childrenInherit: true

    header: ToolBar {
        // No elevation: the shadow effect needs a GPU, and the screenshots render in software.
        Material.elevation: 0

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12

            Label {
                objectName: "pageTitle"
                text: qsTrId("common.settings")
                font.bold: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "languageCode"
                text: AppLocalizations.languageCode.toUpperCase()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Label {
                objectName: "nameLabel"
                text: qsTrId("common.name")
            }
            TextField {
                objectName: "nameField"
                placeholderText: qsTrId("auth.full_name")
                Layout.fillWidth: true
            }
            Button {
                objectName: "saveButton"
                text: qsTrId("common.save")
                highlighted: true
                Material.elevation: 0
            }
            Rectangle {
                objectName: "badgeIcon"
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: Material.accent

                Label {
                    anchors.centerIn: parent
                    text: "Z"
                    color: "white"
                }
            }
        }
        CheckBox {
            objectName: "checkBox"
            text: qsTrId("auth.remember_me")
            checked: true
        }
        Switch {
            text: qsTrId("admin.users.active")
            checked: true
            Material.elevation: 0
        }
        ProgressBar {
            value: 0.3
            Layout.fillWidth: true
        }
        Label {
            objectName: "description"
            text: qsTrId("settings.mode.allow.description")
            Layout.fillWidth: true
        }
        Label {
            text: qsTrId("auth.error.password_too_short")
            color: "firebrick"
            Layout.fillWidth: true
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Popup {
        id: snackBar
        x: 16
        y: parent.height - height - 12
        width: parent.width - 32
        visible: true
        closePolicy: Popup.NoAutoClose
        Material.elevation: 0
        // Shown at once, so that no screenshot catches it half faded in.
        enter: Transition {}
        background: Rectangle {
            color: "#323232"
            radius: 4
        }

        RowLayout {
            anchors.fill: parent

            Label {
                objectName: "snackText"
                text: qsTrId("vpn.error.cannot_start_now")
                color: "white"
                Layout.fillWidth: true
            }
            Button {
                objectName: "snackAction"
                text: qsTrId("vpn.action.subscribe")
                flat: true
                Material.foreground: Material.accent
            }
        }
    }
}
