import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// Laid over the whole body of the home shell: while the connection changes or a server loads,
// a translucent dark layer takes every pointer event and says what is happening; otherwise
// it shows nothing and lets input through.
Item {
    id: overlay

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property bool active: controller.active

    BlockingOverlayController {
        id: controller
        state: SharedState
    }

    opacity: active ? 1 : 0
    visible: opacity > 0
    Behavior on opacity {
        M3NumberAnimation {}
    }

    Rectangle {
        anchors.fill: parent
        color: M3Tokens.withAlpha(overlay.colors.scrim, 0.45)
    }

    // Takes every press, hover and wheel turn meant for the views below.
    MouseArea {
        anchors.fill: parent
        enabled: overlay.active
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        objectName: "overlayBox"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * M3Tokens.spacing.huge,
                        box.implicitWidth + 2 * M3Tokens.spacing.extraLarge)
        height: box.implicitHeight + 2 * M3Tokens.spacing.extraLarge
        radius: M3Tokens.shape.extraLarge
        color: overlay.colors.surfaceContainerHigh

        ColumnLayout {
            id: box
            anchors.centerIn: parent
            width: parent.width - 2 * M3Tokens.spacing.extraLarge
            spacing: M3Tokens.spacing.large

            M3CircularProgress {
                Layout.alignment: Qt.AlignHCenter
                visible: overlay.visible
            }
            M3Label {
                objectName: "overlayText"
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                text: controller.message
                font: M3Tokens.type.titleMedium
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.AlertMessage
            }
        }
    }
}
