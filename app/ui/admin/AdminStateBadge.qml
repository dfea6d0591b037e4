import QtQuick
import QtQuick.Controls.Material
import Zuvo.Controls

// The mark of a record that is switched off (a disabled user, an inactive device, a server
// users cannot have): an icon and a word in an outlined box, so the state reads without
// colour. Takes no room while `text` is empty.
Rectangle {
    id: badge

    property string text
    property string iconName: "block"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    visible: text !== ""
    implicitWidth: visible ? content.implicitWidth + 2 * M3Tokens.spacing.small : 0
    implicitHeight: 20
    radius: M3Tokens.shape.extraSmall
    color: "transparent"
    border.width: 1
    border.color: colors.outline

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: content
        anchors.centerIn: parent
        spacing: M3Tokens.spacing.extraSmall

        M3Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.iconName
            size: 14
            color: badge.colors.contentOnSurfaceVariant
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font: M3Tokens.type.labelSmall
            color: badge.colors.contentOnSurfaceVariant
            textFormat: Text.PlainText
        }
    }
}
