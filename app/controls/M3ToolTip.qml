import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 plain tooltip: a small label on the inverse surface, shown after a short delay.
T.ToolTip {
    id: tip

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + M3Tokens.spacing.extraSmall : 0
    implicitWidth: Math.min(implicitContentWidth + leftPadding + rightPadding, 320)
    implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: M3Tokens.spacing.small
    rightPadding: M3Tokens.spacing.small
    topPadding: M3Tokens.spacing.extraSmall
    bottomPadding: M3Tokens.spacing.extraSmall
    margins: M3Tokens.spacing.small
    delay: 500
    timeout: 5000
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                 | T.Popup.CloseOnReleaseOutsideParent

    contentItem: M3Label {
        text: tip.text
        font: M3Tokens.type.bodySmall
        color: tip.colors.inverseOnSurface
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: M3Tokens.shape.extraSmall
        color: tip.colors.inverseSurface
    }

    enter: Transition {
        M3NumberAnimation { property: "opacity"; from: 0; to: 1; duration: M3Tokens.motion.fast }
    }
    exit: Transition {
        M3NumberAnimation { property: "opacity"; from: 1; to: 0; duration: M3Tokens.motion.fast }
    }
}
