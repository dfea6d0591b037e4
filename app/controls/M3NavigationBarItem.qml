import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// One destination of an M3NavigationBar: an icon over a label. Chosen, the icon sits in a
// 64 by 32 `secondaryContainer` pill that grows from its centre, and the label turns
// `onSurface`.
T.TabButton {
    id: item

    property string iconName
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: Math.max(64 + 2 * M3Tokens.spacing.extraSmall,
                            label.implicitWidth + 2 * M3Tokens.spacing.extraSmall)
    implicitHeight: 80
    padding: 0
    hoverEnabled: true
    font: M3Tokens.type.labelMedium

    Accessible.name: text

    property real selection: checked ? 1 : 0
    Behavior on selection {
        M3NumberAnimation {}
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: Item {
        Rectangle {
            id: pill
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: 64 * (0.5 + 0.5 * item.selection)
            height: 32
            radius: height / 2
            color: item.colors.secondaryContainer
            opacity: item.selection
        }
        // Hover and press show on the pill's whole size, chosen or not.
        M3StateLayer {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: 64
            height: 32
            radius: height / 2
            control: item
            color: item.checked ? item.colors.contentOnSecondaryContainer
                                : item.colors.contentOnSurfaceVariant
        }
        M3Icon {
            anchors.centerIn: pill
            name: item.iconName
            color: item.checked ? item.colors.contentOnSecondaryContainer
                                : item.colors.contentOnSurfaceVariant
        }
        M3Label {
            id: label
            anchors.horizontalCenter: parent.horizontalCenter
            y: pill.y + pill.height + M3Tokens.spacing.extraSmall
            width: Math.min(implicitWidth, parent.width)
            text: item.text
            font: item.font
            color: item.checked ? item.colors.contentOnSurface : item.colors.contentOnSurfaceVariant
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Behavior on color {
                M3ColorAnimation { duration: M3Tokens.motion.fast }
            }
        }
    }

    background: Item {}
}
