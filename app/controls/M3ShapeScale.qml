import QtQuick

// Corner radii: cards are medium, dialogs, drawers and sheets extra large. One instance, M3Tokens.shape.
QtObject {
    readonly property int extraSmall: 4
    readonly property int small: 8
    readonly property int medium: 12
    readonly property int large: 16
    readonly property int extraLarge: 28
    // Large enough to round any control into a pill or a circle.
    readonly property int full: 1000
}
