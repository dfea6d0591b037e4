import QtQuick

// A number animation with Material's standard duration and easing, for Behaviors and
// transitions of state changes.
NumberAnimation {
    duration: M3Tokens.motion.medium
    easing.type: Easing.BezierSpline
    easing.bezierCurve: M3Tokens.motion.standardCurve
}
