import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// The Material 3 focus indicator: a 3 px ring in `secondary` that follows the control's shape,
// shown while the control has keyboard focus. It surrounds its parent (the control, or the
// part that shows its shape, such as a switch's track): outside by 2 px, or just inside for
// rows that fill a list, whose neighbours and clipping view would cover an outer ring.
//
//     M3FocusRing { control: button; controlRadius: button.height / 2 }
Rectangle {
    id: ring
    objectName: "focusRing"

    // The control whose keyboard focus it shows (any control with `visualFocus`).
    required property T.Control control
    // The corner radius of what it surrounds.
    property real controlRadius: 0
    property bool inside: false

    readonly property int thickness: 3
    readonly property int gap: 2
    readonly property int spread: inside ? -gap : gap + thickness
    readonly property bool shown: control.visualFocus && control.enabled

    x: -spread
    y: -spread
    z: 10
    width: parent ? parent.width + 2 * spread : 0
    height: parent ? parent.height + 2 * spread : 0
    radius: Math.max(0, controlRadius + spread)
    color: "transparent"
    border.width: thickness
    border.color: M3Tokens.scheme(Material.theme).secondary
    visible: shown
    Accessible.ignored: true
}
