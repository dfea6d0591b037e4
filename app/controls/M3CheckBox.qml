import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 check box: an 18 box with a 2 boundary in `onSurfaceVariant`, filled with
// `primary` and a check mark in `onPrimary` when checked; its text is part of the target.
T.CheckBox {
    id: box

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color disabledContent: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                 M3Tokens.stateLayer.disabledContent)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(40, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    spacing: M3Tokens.spacing.extraSmall
    hoverEnabled: true

    Accessible.name: text

    indicator: Item {
        implicitWidth: 40
        implicitHeight: 40
        x: box.mirrored ? box.width - width : 0
        y: (box.height - height) / 2

        M3StateLayer {
            anchors.fill: parent
            radius: width / 2
            control: box
            color: box.checked ? box.colors.primary : box.colors.contentOnSurface
        }

        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 2
            color: !box.checked ? "transparent" : box.enabled ? box.colors.primary : box.disabledContent
            border.width: box.checked ? 0 : 2
            border.color: box.enabled ? box.colors.contentOnSurfaceVariant : box.disabledContent
            Behavior on color {
                M3ColorAnimation { duration: M3Tokens.motion.fast }
            }

            M3Icon {
                anchors.centerIn: parent
                name: box.checkState === Qt.PartiallyChecked ? "remove" : "check"
                size: 16
                color: box.enabled ? box.colors.contentOnPrimary : box.colors.surface
                scale: box.checked ? 1 : 0
                Behavior on scale {
                    M3NumberAnimation { duration: M3Tokens.motion.fast }
                }
            }
        }
    }

    contentItem: M3Label {
        text: box.text
        font: M3Tokens.type.bodyLarge
        color: box.enabled ? box.colors.contentOnSurface : box.disabledContent
        verticalAlignment: Text.AlignVCenter
        leftPadding: box.mirrored ? 0 : box.implicitIndicatorWidth + box.spacing
        rightPadding: box.mirrored ? box.implicitIndicatorWidth + box.spacing : 0
    }
}
