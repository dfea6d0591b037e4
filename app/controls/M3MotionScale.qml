import QtQuick

// Durations and the easing of state changes. One instance, M3Tokens.motion.
QtObject {
    readonly property int fast: 200
    readonly property int medium: 250
    readonly property int slow: 300
    // Material's standard easing, cubic-bezier(0.2, 0, 0, 1).
    readonly property var standardCurve: [0.2, 0, 0, 1, 1, 1]
}
