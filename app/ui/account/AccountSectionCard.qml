import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// One section of the account page: an icon and a title over the section's content (its
// children, laid out in a column that fills the card's width).
M3Card {
    id: section

    property string iconName
    property string title
    default property alias content: body.data

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    Layout.fillWidth: true
    variant: M3Card.Filled
    padding: M3Tokens.spacing.extraLarge - M3Tokens.spacing.extraSmall

    ColumnLayout {
        anchors.fill: parent
        spacing: M3Tokens.spacing.large

        RowLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.medium
            M3Icon {
                name: section.iconName
                color: section.colors.primary
            }
            M3Label {
                objectName: "sectionTitle"
                Layout.fillWidth: true
                text: section.title
                font: M3Tokens.type.titleMedium
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.small
        }
    }
}
