import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// A label at the start and its value at the end of one line; long values wrap.
RowLayout {
    id: row

    property string label
    property string value

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    Layout.fillWidth: true
    spacing: M3Tokens.spacing.large

    M3Label {
        Layout.alignment: Qt.AlignTop
        text: row.label
        color: row.colors.contentOnSurfaceVariant
    }
    M3Label {
        objectName: "value"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: row.value
        font: M3Tokens.type.labelLarge
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
    }
}
