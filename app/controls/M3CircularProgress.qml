import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Material

// The circular progress indicator: an arc over a track for a known fraction, or a turning,
// breathing arc while the amount of work is unknown. The endless animation runs only while
// the indicator is visible.
Item {
    id: progress

    // Fraction done, 0 to 1; used when not indeterminate.
    property real value: 0
    property bool indeterminate: true
    property int size: 48
    property int strokeWidth: 4
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    property color color: colors.primary
    // No track while indeterminate, as Material draws it.
    property color trackColor: indeterminate ? "transparent" : colors.surfaceContainerHighest

    // Indeterminate motion: 18 cycles of growing and shrinking, each moving the arc's tail on
    // by 260 degrees, which brings it back to where it started, so the loop has no seam.
    property real phase
    readonly property int cycle: Math.floor(phase)
    readonly property real cycleProgress: phase - cycle
    readonly property real growth: {
        const half = cycleProgress < 0.5 ? cycleProgress * 2 : cycleProgress * 2 - 1
        return half * half * (3 - 2 * half)
    }
    readonly property real tail: 260 * cycle + (cycleProgress < 0.5 ? 0 : 260 * growth)
    readonly property real sweep: cycleProgress < 0.5 ? 10 + 260 * growth : 270 - 260 * growth

    // The value as drawn: it moves to a new value instead of jumping.
    property real shownValue: Math.max(0, Math.min(1, value))
    Behavior on shownValue {
        M3NumberAnimation {}
    }
    readonly property real arcStart: indeterminate ? -90 + phase * 300 + tail : -90
    readonly property real arcSweep: indeterminate ? sweep : 360 * shownValue
    readonly property real radius: (size - strokeWidth) / 2

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.ProgressBar

    NumberAnimation on phase {
        from: 0
        to: 18
        duration: 18 * 1333
        loops: Animation.Infinite
        running: progress.indeterminate && progress.visible
    }

    Shape {
        anchors.centerIn: parent
        width: progress.size
        height: progress.size
        // Multisampling smooths the arc's edges on the GPU renderers.
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            strokeColor: progress.trackColor
            strokeWidth: progress.strokeWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: progress.size / 2
                centerY: progress.size / 2
                radiusX: progress.radius
                radiusY: progress.radius
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: progress.arcSweep > 0 ? progress.color : "transparent"
            strokeWidth: progress.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: progress.size / 2
                centerY: progress.size / 2
                radiusX: progress.radius
                radiusY: progress.radius
                startAngle: progress.arcStart
                sweepAngle: progress.arcSweep
            }
        }
    }
}
