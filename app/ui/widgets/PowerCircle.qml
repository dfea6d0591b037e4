import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.Controls

// The power button's 180 circle with its glow, in the colour of its state.
Item {
    id: circle

    property int tone: StatusTone.Tone.primary
    property bool busy: false
    property bool connected: false

    signal tapped()

    readonly property int diameter: 180
    readonly property color fill: M3Tokens.toneColor(tone, Material.theme)
    readonly property color content: M3Tokens.toneContentColor(tone, Material.theme)
    // How far the glow reaches beyond the circle: further while busy.
    readonly property real glowReach: busy ? 36 : 18

    implicitWidth: diameter
    implicitHeight: diameter

    Accessible.role: Accessible.Button
    Accessible.name: connected ? qsTrId("servers.card.stop") : qsTrId("servers.card.connect")
    Accessible.onPressAction: if (!busy) circle.tapped()

    Shape {
        id: glow
        anchors.centerIn: parent
        width: circle.diameter + 2 * reach
        height: width
        property real reach: circle.glowReach
        Behavior on reach {
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }
        property color tint: circle.fill
        Behavior on tint {
            ColorAnimation { duration: 220 }
        }

        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: glow.width / 2
                centerY: glow.height / 2
                centerRadius: glow.width / 2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0; color: M3Tokens.withAlpha(glow.tint, 0.5) }
                GradientStop {
                    position: circle.diameter / glow.width
                    color: M3Tokens.withAlpha(glow.tint, circle.busy ? 0.4 : 0.28)
                }
                GradientStop { position: 1; color: M3Tokens.withAlpha(glow.tint, 0) }
            }
            PathAngleArc {
                centerX: glow.width / 2
                centerY: glow.height / 2
                radiusX: glow.width / 2
                radiusY: glow.height / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: circle.fill
        Behavior on color {
            ColorAnimation { duration: 220 }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: circle.content
            opacity: !circle.busy && tapArea.pressed ? M3Tokens.stateLayer.pressed
                   : !circle.busy && tapArea.containsMouse ? M3Tokens.stateLayer.hover : 0
            Behavior on opacity {
                M3NumberAnimation { duration: M3Tokens.motion.fast }
            }
        }

        M3Icon {
            anchors.centerIn: parent
            name: "power_settings_new"
            size: 72
            color: circle.content
            Behavior on color {
                ColorAnimation { duration: 220 }
            }
        }
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: if (!busy) circle.tapped()
    Keys.onReturnPressed: if (!busy) circle.tapped()

    // A focus ring for keyboard users.
    Rectangle {
        anchors.centerIn: parent
        width: circle.diameter + 8
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: circle.Material.theme === Material.Dark ? AppTheme.dark.secondary
                                                             : AppTheme.light.secondary
        visible: circle.activeFocus
    }

    MouseArea {
        id: tapArea
        anchors.fill: disc
        hoverEnabled: true
        cursorShape: circle.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
        // Taps while the connection changes go nowhere, and neither do the corners.
        onClicked: mouse => {
            if (!circle.busy && Math.hypot(mouse.x - width / 2, mouse.y - height / 2) <= width / 2)
                circle.tapped()
        }
    }
}
