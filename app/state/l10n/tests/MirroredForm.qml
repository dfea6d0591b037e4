import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// A small page in the shape of the screens, shown inside the product's ThemedWindow: a tool
// bar, a row of label, field, button and icon over a few controls, and a snack bar (a popup,
// which lives outside the page in the window's overlay).
Page {
    readonly property QtObject colors: ApplicationWindow.window.colors

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16

            Label {
                objectName: "pageTitle"
                text: qsTrId("common.settings")
                font.bold: true
                color: colors.contentOnPrimary
                Layout.fillWidth: true
            }
            Label {
                objectName: "languageCode"
                text: AppLocalizations.activeLanguageCode.toUpperCase()
                color: colors.contentOnPrimary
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
            M3Button {
                objectName: "saveButton"
                text: qsTrId("common.save")
            }
            Rectangle {
                objectName: "badgeIcon"
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: colors.primary

                Label {
                    anchors.centerIn: parent
                    text: "Z"
                    color: colors.contentOnPrimary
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
        }
        ProgressBar {
            value: 0.3
            Layout.fillWidth: true
        }
        Label {
            text: qsTrId("settings.mode.allow.description")
            Layout.fillWidth: true
        }
        Label {
            text: qsTrId("auth.error.password_too_short")
            color: colors.error
            Layout.fillWidth: true
        }
        Item {
            Layout.fillHeight: true
        }
    }

    Popup {
        x: 16
        y: parent.height - height - 12
        width: parent.width - 32
        visible: true
        closePolicy: Popup.NoAutoClose
        // Shown at once, so that no screenshot catches it half faded in.
        enter: Transition {}
        background: Rectangle {
            color: colors.inverseSurface
            radius: 4
        }

        RowLayout {
            anchors.fill: parent

            Label {
                objectName: "snackText"
                text: qsTrId("vpn.error.cannot_start_now")
                color: colors.inverseOnSurface
                Layout.fillWidth: true
            }
            Button {
                objectName: "snackAction"
                text: qsTrId("vpn.action.subscribe")
                flat: true
                Material.foreground: colors.inversePrimary
            }
        }
    }
}
