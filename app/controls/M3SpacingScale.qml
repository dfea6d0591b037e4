import QtQuick

// The spacing scale: gaps and paddings between and inside controls. One instance, M3Tokens.spacing.
QtObject {
    readonly property int extraSmall: 4
    readonly property int small: 8
    readonly property int medium: 12
    readonly property int large: 16
    readonly property int extraLarge: 24
    readonly property int huge: 32
}
