import QtQuick

// The translucent layer in the colour of a control's content that tells hover, focus and
// press apart. Fill the control's container with it and give it the container's radius.
Rectangle {
    id: layer

    // The control whose states it shows (hovered, visualFocus, down/pressed): any control, so
    // untyped; the states a control lacks read as false.
    required property var control

    readonly property bool pressed: control.down === true || control.pressed === true
    readonly property bool focused: control.visualFocus === true

    opacity: !control.enabled ? 0
           : pressed ? M3Tokens.stateLayer.pressed
           : focused ? M3Tokens.stateLayer.focus
           : control.hovered ? M3Tokens.stateLayer.hover : 0
    Behavior on opacity {
        M3NumberAnimation { duration: M3Tokens.motion.fast }
    }
}
