import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// One destination of the navigation drawer: a 56-high pill with an icon and a label; the
// selected one is tinted with `secondaryContainer`.
T.ItemDelegate {
    id: entry

    property string iconName
    property bool selected: false

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color contentColor: selected ? colors.contentOnSecondaryContainer
                                                   : colors.contentOnSurfaceVariant

    Layout.fillWidth: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 56
    leftPadding: mirrored ? M3Tokens.spacing.extraLarge : M3Tokens.spacing.large
    rightPadding: mirrored ? M3Tokens.spacing.large : M3Tokens.spacing.extraLarge
    spacing: M3Tokens.spacing.medium
    hoverEnabled: true

    Accessible.name: text
    Accessible.role: Accessible.PageTab

    contentItem: RowLayout {
        spacing: entry.spacing

        M3Icon {
            visible: entry.iconName !== ""
            name: entry.iconName
            color: entry.contentColor
        }
        M3Label {
            Layout.fillWidth: true
            text: entry.text
            font: M3Tokens.type.labelLarge
            color: entry.selected ? entry.colors.contentOnSecondaryContainer
                                 : entry.colors.contentOnSurfaceVariant
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: height / 2
        color: entry.selected ? entry.colors.secondaryContainer : "transparent"
        Behavior on color {
            M3ColorAnimation {}
        }

        M3StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: entry
            color: entry.contentColor
        }
    }
}
