import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// One figure of the usage sections: what it counts over its value.
Rectangle {
    id: tile

    property string iconName
    property string label
    property string value

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * M3Tokens.spacing.large
    implicitHeight: column.implicitHeight + 2 * M3Tokens.spacing.medium
    radius: M3Tokens.shape.small
    color: colors.surfaceContainerLow

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: M3Tokens.spacing.large
        anchors.rightMargin: M3Tokens.spacing.large
        anchors.topMargin: M3Tokens.spacing.medium
        anchors.bottomMargin: M3Tokens.spacing.medium
        spacing: M3Tokens.spacing.extraSmall

        RowLayout {
            spacing: M3Tokens.spacing.small
            M3Icon {
                name: tile.iconName
                size: 18
                color: tile.colors.primary
            }
            M3Label {
                Layout.fillWidth: true
                text: tile.label
                font: M3Tokens.type.labelMedium
                color: tile.colors.contentOnSurfaceVariant
                elide: Text.ElideRight
            }
        }
        M3Label {
            objectName: "value"
            Layout.fillWidth: true
            text: tile.value
            font: M3Tokens.type.titleLarge
            elide: Text.ElideRight
        }
    }
}
