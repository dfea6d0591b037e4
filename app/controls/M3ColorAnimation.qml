import QtQuick

// A colour animation with Material's standard duration and easing.
ColorAnimation {
    duration: M3Tokens.motion.medium
    easing.type: Easing.BezierSpline
    easing.bezierCurve: M3Tokens.motion.standardCurve
}
