import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// One entry of an M3Menu: 48 high, a label with an optional leading icon or component (a
// flag) and a check mark for the entry in force (`checked`, with `checkable` set).
T.MenuItem {
    id: menuItem

    property string iconName
    property Component leading

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color contentColor: enabled ? colors.contentOnSurface
                                                  : M3Tokens.withAlpha(colors.contentOnSurface,
                                                                       M3Tokens.stateLayer.disabledContent)

    implicitWidth: Math.max(112, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: M3Tokens.spacing.medium
    rightPadding: M3Tokens.spacing.medium
    spacing: M3Tokens.spacing.medium
    hoverEnabled: true

    Accessible.name: text

    contentItem: RowLayout {
        spacing: menuItem.spacing

        M3Icon {
            visible: menuItem.iconName !== "" && !menuItem.leading
            name: menuItem.iconName
            color: menuItem.enabled ? menuItem.colors.contentOnSurfaceVariant : menuItem.contentColor
        }
        Loader {
            active: menuItem.leading !== null
            visible: active
            sourceComponent: menuItem.leading
        }
        M3Label {
            Layout.fillWidth: true
            text: menuItem.text
            font: M3Tokens.type.labelLarge
            color: menuItem.contentColor
            elide: Text.ElideRight
        }
        M3Icon {
            visible: menuItem.checkable
            opacity: menuItem.checked ? 1 : 0
            name: "check"
            color: menuItem.colors.primary
        }
    }

    background: Rectangle {
        implicitWidth: 112
        implicitHeight: 48
        color: menuItem.highlighted ? M3Tokens.withAlpha(menuItem.colors.contentOnSurface,
                                                         M3Tokens.stateLayer.focus)
                                    : "transparent"

        M3StateLayer {
            anchors.fill: parent
            control: menuItem
            color: menuItem.colors.contentOnSurface
        }
    }
}
