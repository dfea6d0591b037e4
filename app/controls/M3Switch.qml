import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 switch: a 52 by 32 track, `primary` with a large `onPrimary` handle when on,
// `surfaceContainerHighest` with an `outline` boundary and a small `outline` handle when off.
// An optional `text` stands at the start and the switch at the end, as in a settings row.
T.Switch {
    id: toggle

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color disabledContent: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                 M3Tokens.stateLayer.disabledContent)
    readonly property color disabledContainer: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                   M3Tokens.stateLayer.disabledContainer)

    implicitWidth: text === "" ? implicitIndicatorWidth + leftPadding + rightPadding
                               : implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: M3Tokens.spacing.large
    hoverEnabled: true

    Accessible.name: text

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    indicator: Rectangle {
        id: track
        implicitWidth: 52
        implicitHeight: 32
        x: toggle.text === "" ? (toggle.width - width) / 2
           : toggle.mirrored ? toggle.leftPadding : toggle.width - width - toggle.rightPadding
        y: (toggle.height - height) / 2
        radius: height / 2
        color: !toggle.enabled ? (toggle.checked ? toggle.disabledContainer : "transparent")
               : toggle.checked ? toggle.colors.primary : toggle.colors.surfaceContainerHighest
        border.width: toggle.checked ? 0 : 2
        border.color: toggle.enabled ? toggle.colors.outline : toggle.disabledContainer
        Behavior on color {
            M3ColorAnimation {}
        }

        // The handle's centre moves from the start to the end of the track as it turns on.
        Item {
            id: handleSlot
            width: 40
            height: 40
            readonly property real travel: toggle.visualPosition
            x: -4 + travel * (track.width - 32)
            y: -4

            M3StateLayer {
                anchors.fill: parent
                radius: width / 2
                control: toggle
                color: toggle.checked ? toggle.colors.primary : toggle.colors.contentOnSurface
            }

            Rectangle {
                readonly property int diameter: toggle.pressed ? 28 : toggle.checked ? 24 : 16
                anchors.centerIn: parent
                width: diameter
                height: diameter
                radius: diameter / 2
                color: !toggle.enabled ? (toggle.checked ? toggle.colors.surface : toggle.disabledContent)
                       : toggle.checked ? toggle.colors.contentOnPrimary
                       : toggle.hovered ? toggle.colors.contentOnSurfaceVariant
                       : toggle.colors.outline
                Behavior on width {
                    M3NumberAnimation { duration: M3Tokens.motion.fast }
                }
                Behavior on height {
                    M3NumberAnimation { duration: M3Tokens.motion.fast }
                }
                Behavior on color {
                    M3ColorAnimation {}
                }
            }

            Behavior on x {
                M3NumberAnimation {}
            }
        }
    }

    contentItem: M3Label {
        visible: toggle.text !== ""
        text: toggle.text
        font: M3Tokens.type.bodyLarge
        color: toggle.enabled ? toggle.colors.contentOnSurface : toggle.disabledContent
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        // Room for the switch at the end.
        leftPadding: toggle.mirrored ? toggle.implicitIndicatorWidth + toggle.spacing : 0
        rightPadding: toggle.mirrored ? 0 : toggle.implicitIndicatorWidth + toggle.spacing
    }
}
