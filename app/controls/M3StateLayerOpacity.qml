import QtQuick

// Opacity of the state layer drawn over a control in the colour of its content. One instance, M3Tokens.stateLayer.
QtObject {
    readonly property real hover: 0.08
    readonly property real focus: 0.10
    readonly property real pressed: 0.10
    readonly property real dragged: 0.16
    // Disabled content and containers, over onSurface.
    readonly property real disabledContent: 0.38
    readonly property real disabledContainer: 0.12
}
