import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// The linear progress indicator: a 4-high rounded bar over its track. Determinate by `value`
// (from..to), or a sliding bar while `indeterminate`, which moves only while visible. `color`
// may be set for bars whose colour carries meaning (usage levels).
T.ProgressBar {
    id: bar

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    property color color: colors.primary
    property color trackColor: colors.surfaceContainerHighest

    implicitWidth: 200
    implicitHeight: 4

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 4
        radius: height / 2
        color: bar.trackColor
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: 4
        clip: true

        Rectangle {
            visible: !bar.indeterminate
            x: bar.mirrored ? parent.width - width : 0
            width: parent.width * bar.position
            height: parent.height
            radius: height / 2
            color: bar.color
            Behavior on width {
                M3NumberAnimation {}
            }
        }

        // One segment that grows as it runs from the start to past the end.
        Rectangle {
            id: segment

            property real travel

            visible: bar.indeterminate
            readonly property real length: parent.width * (0.2 + 0.4 * Math.sin(Math.PI * travel))
            readonly property real startEdge: (parent.width + length) * travel - length
            x: bar.mirrored ? parent.width - startEdge - length : startEdge
            width: length
            height: parent.height
            radius: height / 2
            color: bar.color

            NumberAnimation on travel {
                from: 0
                to: 1
                duration: 1500
                loops: Animation.Infinite
                easing.type: Easing.InOutCubic
                running: bar.indeterminate && bar.visible
            }
        }
    }
}
