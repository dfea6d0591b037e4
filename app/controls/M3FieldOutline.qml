import QtQuick
import QtQuick.Shapes

// The boundary of an outlined field: a rounded rectangle with a gap in its top edge where the
// floating label sits. Shared by the text field and the drop-down.
Shape {
    id: outline

    property color color
    property real strokeWidth: 1
    property real radius: M3Tokens.shape.extraSmall
    // The gap in the top edge, in this item's coordinates; no gap while notchWidth is 0.
    property real notchStart: 0
    property real notchWidth: 0

    readonly property real inset: strokeWidth / 2
    readonly property real leftEdge: inset
    readonly property real topEdge: inset
    readonly property real rightEdge: width - inset
    readonly property real bottomEdge: height - inset
    readonly property real gapStart: Math.max(leftEdge + radius, notchStart)
    readonly property real gapEnd: Math.min(rightEdge - radius, notchStart + notchWidth)

    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    ShapePath {
        strokeColor: outline.color
        strokeWidth: outline.strokeWidth
        fillColor: "transparent"
        startX: outline.notchWidth > 0 ? outline.gapEnd : outline.leftEdge + outline.radius
        startY: outline.topEdge

        PathLine { x: outline.rightEdge - outline.radius; y: outline.topEdge }
        PathArc {
            x: outline.rightEdge
            y: outline.topEdge + outline.radius
            radiusX: outline.radius
            radiusY: outline.radius
        }
        PathLine { x: outline.rightEdge; y: outline.bottomEdge - outline.radius }
        PathArc {
            x: outline.rightEdge - outline.radius
            y: outline.bottomEdge
            radiusX: outline.radius
            radiusY: outline.radius
        }
        PathLine { x: outline.leftEdge + outline.radius; y: outline.bottomEdge }
        PathArc {
            x: outline.leftEdge
            y: outline.bottomEdge - outline.radius
            radiusX: outline.radius
            radiusY: outline.radius
        }
        PathLine { x: outline.leftEdge; y: outline.topEdge + outline.radius }
        PathArc {
            x: outline.leftEdge + outline.radius
            y: outline.topEdge
            radiusX: outline.radius
            radiusY: outline.radius
        }
        PathLine {
            x: outline.notchWidth > 0 ? outline.gapStart : outline.leftEdge + outline.radius
            y: outline.topEdge
        }
    }
}
