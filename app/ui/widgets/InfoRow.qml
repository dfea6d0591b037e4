import QtQuick
import Zuvo.App
import Zuvo.Controls

// A label and its value on one line: the label takes five ninths of the width, the value,
// bold and at the end, four ninths; each is cut short with an ellipsis.
Item {
    id: row

    property string label
    property string value
    property bool compact: false

    readonly property real labelWidth: (width - M3Tokens.spacing.small) * 5 / 9

    implicitWidth: 240
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)

    M3Label {
        id: labelText
        objectName: "infoLabel"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: row.labelWidth
        text: row.label
        font: row.compact ? M3Tokens.type.bodySmall : M3Tokens.type.bodyMedium
        color: labelText.colors.contentOnSurfaceVariant
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    M3Label {
        id: valueText
        objectName: "infoValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - row.labelWidth - M3Tokens.spacing.small
        text: row.value
        font: Qt.font({
            pixelSize: (row.compact ? M3Tokens.type.labelMedium : M3Tokens.type.labelLarge).pixelSize,
            weight: Font.Bold
        })
        horizontalAlignment: Text.AlignRight
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
