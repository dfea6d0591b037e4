/*
 * Draws both dot rings as a single scene-graph geometry node of coloured triangles. Each setter
 * stores a value only when it differs, emits its signal and schedules a repaint. On that repaint
 * updatePaintNode builds the node the first time, then rewrites every vertex and index in place:
 * dotAt places each dot and writeDot fills its slice. Outer dots come first in the buffers and
 * inner dots follow, each dot owning a fixed slice of kVerticesPerDot vertices and kIndicesPerDot
 * indices.
 */
#include "two_layer_dots_painter.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <cmath>
#include <numbers>

namespace {

// Segments of each dot's outline; with a one-pixel fading edge they look round at any size
// the dots reach.
constexpr int kSegments = 16;
// The centre, an inner ring of kSegments vertices at full colour and an outer ring of kSegments
// transparent ones: 1 + 2 * 16 = 33 vertices.
constexpr int kVerticesPerDot = 1 + 2 * kSegments;
// Each segment has one fan triangle (3 indices) and two triangles across the fading edge (6
// indices): 3 * 16 + 6 * 16 = 144.
constexpr int kIndicesPerDot = 3 * kSegments + 6 * kSegments;
// 56 dots take 56 * 33 = 1848 vertices, which stays far below the 65535 that 16-bit indices can
// address.
constexpr int kDots = TwoLayerDotsPainter::kOuterDots + TwoLayerDotsPainter::kInnerDots;
// Half a pixel inside and half outside the radius makes the one-pixel fading edge.
constexpr qreal kEdge = 0.5;
constexpr qreal kTurn = 2 * std::numbers::pi;

// Writes one dot's vertices and triangles at `first`; colours are premultiplied, as the
// vertex colour material wants them.
void writeDot(QSGGeometry::ColoredPoint2D* vertices, quint16* indices, int first, QPointF centre,
              const TwoLayerDotsPainter::Dot& dot, const QColor& color) {
    // Colour alpha times dot opacity, e.g. 0.8 * 0.5 = 0.4; a full red channel then becomes
    // lround(1.0 * 0.4 * 255) = 102.
    const float alpha = float(color.alphaF() * dot.opacity);
    const auto red = uchar(std::lround(color.redF() * alpha * 255));
    const auto green = uchar(std::lround(color.greenF() * alpha * 255));
    const auto blue = uchar(std::lround(color.blueF() * alpha * 255));
    const auto opaque = uchar(std::lround(alpha * 255));
    const qreal cx = centre.x() + dot.x;
    const qreal cy = centre.y() + dot.y;
    // Clamped at 0 so a dot whose radius is under half a pixel does not turn its inner ring inside
    // out.
    const qreal inner = std::max<qreal>(dot.radius - kEdge, 0);
    const qreal outer = dot.radius + kEdge;

    QSGGeometry::ColoredPoint2D* v = vertices + first;
    v[0].set(float(cx), float(cy), red, green, blue, opaque);
    for (int s = 0; s < kSegments; ++s) {
        const qreal angle = kTurn * s / kSegments;
        const qreal c = std::cos(angle);
        const qreal n = std::sin(angle);
        v[1 + s].set(float(cx + inner * c), float(cy + inner * n), red, green, blue, opaque);
        // The outer ring is fully transparent, so interpolation across the edge triangles fades
        // the dot out.
        v[1 + kSegments + s].set(float(cx + outer * c), float(cy + outer * n), 0, 0, 0, 0);
    }

    // The caller already points `indices` at this dot's slice, but the index values are absolute
    // vertex numbers, so each one adds `first`.
    quint16* i = indices;
    for (int s = 0; s < kSegments; ++s) {
        const auto ring = quint16(first + 1 + s);
        // The modulo closes the ring: the last segment joins back to the dot's first ring vertex.
        const auto nextRing = quint16(first + 1 + (s + 1) % kSegments);
        const auto edge = quint16(ring + kSegments);
        const auto nextEdge = quint16(nextRing + kSegments);
        *i++ = quint16(first);
        *i++ = ring;
        *i++ = nextRing;
        *i++ = ring;
        *i++ = edge;
        *i++ = nextRing;
        *i++ = nextRing;
        *i++ = edge;
        *i++ = nextEdge;
    }
}

} // namespace

TwoLayerDotsPainter::TwoLayerDotsPainter(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    // 2 * (122 + 3.4 + 1) = 252.8, so the outer ring's largest dots and their half-pixel edge fit
    // inside the implicit size.
    const qreal extent = 2 * (kOuterRadius + kOuterDotRadius + 1);
    setImplicitSize(extent, extent);
}

void TwoLayerDotsPainter::setPhase(qreal phase) {
    if (qFuzzyCompare(phase_, phase))
        return;
    phase_ = phase;
    emit phaseChanged();
    update();
}

void TwoLayerDotsPainter::setOuterColor(const QColor& color) {
    if (outerColor_ == color)
        return;
    outerColor_ = color;
    emit appearanceChanged();
    update();
}

void TwoLayerDotsPainter::setInnerColor(const QColor& color) {
    if (innerColor_ == color)
        return;
    innerColor_ = color;
    emit appearanceChanged();
    update();
}

TwoLayerDotsPainter::Dot TwoLayerDotsPainter::dotAt(int index, int count, qreal ringRadius,
                                                    qreal dotRadius, int direction, qreal phase) {
    // The -kTurn / 4 term starts dot 0 at the top. With y growing downward, a rising angle turns
    // clockwise on screen; e.g. at phase 0.25 with direction 1, dot 0 sits at angle 0, on the
    // right.
    const qreal angle = direction * kTurn * phase + kTurn * index / count - kTurn / 4;
    // The pulse runs 0..1 and lags kPulseShift radians per index. It scales the radius between 55%
    // and 100% and the opacity between 0.3 and 1.
    const qreal pulse = 0.5 + 0.5 * std::sin(kTurn * phase - index * kPulseShift);
    return {ringRadius * std::cos(angle), ringRadius * std::sin(angle),
            dotRadius * (0.55 + 0.45 * pulse), 0.3 + 0.7 * pulse};
}

QSGNode* TwoLayerDotsPainter::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    // The cast holds because this item only ever returns a QSGGeometryNode.
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (node == nullptr) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(),
                                         kDots * kVerticesPerDot, kDots * kIndicesPerDot,
                                         QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGVertexColorMaterial);
        // The node owns its geometry and material, so the scene graph frees them together with the
        // node.
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    auto* vertices = geometry->vertexDataAsColoredPoint2D();
    auto* indices = geometry->indexDataAsUShort();
    // Dot offsets from dotAt are relative to the item's own centre.
    const QPointF centre(width() / 2, height() / 2);

    int dot = 0;
    for (int i = 0; i < kOuterDots; ++i, ++dot) {
        writeDot(vertices, indices + dot * kIndicesPerDot, dot * kVerticesPerDot, centre,
                 dotAt(i, kOuterDots, kOuterRadius, kOuterDotRadius, 1, phase_), outerColor_);
    }
    for (int i = 0; i < kInnerDots; ++i, ++dot) {
        writeDot(vertices, indices + dot * kIndicesPerDot, dot * kVerticesPerDot, centre,
                 dotAt(i, kInnerDots, kInnerRadius, kInnerDotRadius, -1, phase_), innerColor_);
    }
    // Both vertex positions and colours were rewritten, so the renderer must upload the buffers
    // again.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}
