import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// One tab of an M3TabBar: a label, optionally with an icon above it (64 high then, else 48).
T.TabButton {
    id: tab

    property string iconName
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color contentColor: checked ? colors.primary : colors.contentOnSurfaceVariant
    // Width of the label, for the indicator under it.
    readonly property real labelWidth: label.implicitWidth

    implicitWidth: Math.max(90, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: iconName !== "" ? 64 : 48
    padding: M3Tokens.spacing.large
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    font: M3Tokens.type.titleSmall

    Accessible.name: text

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: 2

        M3Icon {
            Layout.alignment: Qt.AlignHCenter
            visible: tab.iconName !== ""
            name: tab.iconName
            color: tab.contentColor
        }
        M3Label {
            id: label
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: tab.availableWidth
            text: tab.text
            font: tab.font
            color: tab.contentColor
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Behavior on color {
                M3ColorAnimation { duration: M3Tokens.motion.fast }
            }
        }
    }

    background: M3StateLayer {
        implicitHeight: tab.implicitHeight
        control: tab
        color: tab.contentColor
    }
}
