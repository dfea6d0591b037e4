import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material

// A Material 3 chip that states a fact (a plan, a role): 32 high, radius 8, an optional
// leading icon. Outlined on the surface; `emphasized` fills it with `secondaryContainer` for
// the fact that matters most. It shows, it does not act.
//
//     Flow { M3Chip { text: "active"; iconName: "verified"; emphasized: true } }
Rectangle {
    id: chip

    property string text
    // A Material icon before the label (M3Icon name), or none.
    property string iconName
    property bool emphasized: false

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color contentColor: emphasized ? colors.contentOnSecondaryContainer
                                                     : colors.contentOnSurfaceVariant

    implicitWidth: row.implicitWidth + (iconName !== "" ? M3Tokens.spacing.small
                                                         : M3Tokens.spacing.large)
                   + M3Tokens.spacing.large
    implicitHeight: 32
    radius: M3Tokens.shape.small
    color: emphasized ? colors.secondaryContainer : "transparent"
    border.width: emphasized ? 0 : 1
    border.color: colors.outlineVariant
    Behavior on color {
        M3ColorAnimation {}
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: chip.iconName !== "" ? M3Tokens.spacing.small : M3Tokens.spacing.large
        spacing: M3Tokens.spacing.small

        M3Icon {
            visible: chip.iconName !== ""
            name: chip.iconName
            size: 18
            color: chip.emphasized ? chip.contentColor : chip.colors.primary
        }
        M3Label {
            text: chip.text
            font: M3Tokens.type.labelLarge
            color: chip.contentColor
        }
    }
}
