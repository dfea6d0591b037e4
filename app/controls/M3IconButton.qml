import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// A Material 3 standard icon button: a 24 icon in a 40 circle, with a tooltip that names
// the action (also its accessible name). `iconColor` may be set for icons whose colour
// carries meaning (a red delete).
T.Button {
    id: iconButton

    property string iconName
    property string toolTip
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    property color iconColor: colors.contentOnSurfaceVariant
    readonly property color contentColor: enabled
                                          ? iconColor
                                          : M3Tokens.withAlpha(colors.contentOnSurface,
                                                               M3Tokens.stateLayer.disabledContent)

    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    Accessible.name: toolTip

    contentItem: M3Icon {
        name: iconButton.iconName
        color: iconButton.contentColor
    }

    background: M3StateLayer {
        implicitWidth: 40
        implicitHeight: 40
        radius: width / 2
        control: iconButton
        color: iconButton.contentColor
    }

    M3ToolTip {
        text: iconButton.toolTip
        visible: iconButton.hovered && iconButton.toolTip !== ""
    }
}
