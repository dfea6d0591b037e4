import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.Controls

// The launch screen: a pulsing badge, the product name, one message line and an indeterminate
// bar, centred on a plain page. The pulse runs only while the screen can be seen.
Item {
    id: screen

    property string message

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property bool shown: visible && Window.window !== null
                                  && Window.window.visibility !== Window.Minimized
                                  && Window.window.visibility !== Window.Hidden

    Accessible.role: Accessible.ProgressBar
    Accessible.name: message

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * M3Tokens.spacing.extraLarge, 320)
        spacing: M3Tokens.spacing.large

        Rectangle {
            id: badge
            objectName: "launchBadge"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: M3Tokens.spacing.small
            implicitWidth: 96
            implicitHeight: 96
            radius: width / 2
            color: screen.colors.primary
            scale: 0.96

            M3Icon {
                anchors.centerIn: parent
                name: "shield"
                size: 48
                color: screen.colors.contentOnPrimary
            }

            // 0.96 + 0.08 × the value, which eases in and out from 0 to 1 and back, 1400 ms
            // each way.
            SequentialAnimation on scale {
                running: screen.shown
                loops: Animation.Infinite
                NumberAnimation {
                    from: 0.96
                    to: 1.04
                    duration: 1400
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                }
                NumberAnimation {
                    from: 1.04
                    to: 0.96
                    duration: 1400
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                }
            }
        }

        M3Label {
            Layout.fillWidth: true
            // The product name, the same in every language.
            text: "ZUVO VPN"
            font: M3Tokens.type.headlineSmall
            horizontalAlignment: Text.AlignHCenter
        }

        M3Label {
            objectName: "launchMessage"
            Layout.fillWidth: true
            text: screen.message
            color: screen.colors.contentOnSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        M3ProgressBar {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            Layout.topMargin: M3Tokens.spacing.small
            indeterminate: screen.shown
        }
    }
}
