import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// A small view with the controls the screens use most, for reviewing the theme.
Page {
    readonly property QtObject colors: ApplicationWindow.window.colors

    header: ToolBar {
        Label {
            anchors.centerIn: parent
            text: "ZUVO VPN"
            font.bold: true
            color: colors.contentOnPrimary
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Pane {
            objectName: "card"
            Layout.fillWidth: true
            Material.elevation: 2
            Material.background: colors.surfaceContainer
            ColumnLayout {
                anchors.fill: parent
                Label {
                    text: "Frankfurt"
                    font.pixelSize: 18
                }
                Label {
                    text: "38 ms"
                    color: colors.contentOnSurfaceVariant
                }
            }
        }
        TextField {
            Layout.fillWidth: true
            placeholderText: "Email"
        }
        RowLayout {
            Switch {
                checked: true
            }
            Label {
                text: "Dark mode"
            }
        }
        ProgressBar {
            Layout.fillWidth: true
            value: 0.6
        }
        M3Button {
            objectName: "connectButton"
            Layout.fillWidth: true
            text: "Connect"
        }
        Button {
            Layout.fillWidth: true
            text: "Servers"
            flat: true
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
