#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The two rings of dots that turn around the power button while the connection changes: an
// outer ring turning clockwise and an inner one turning the other way, each dot's size and
// opacity pulsing a little behind its neighbour's. One geometry node holds every dot, rebuilt
// only when `phase` moves, so a button at rest costs nothing.
class TwoLayerDotsPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Progress through one turn, 0 to 1; the view animates it.
    Q_PROPERTY(qreal phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(QColor outerColor READ outerColor WRITE setOuterColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor innerColor READ innerColor WRITE setInnerColor NOTIFY appearanceChanged)

public:
    static constexpr int kOuterDots = 30;
    static constexpr int kInnerDots = 26;
    static constexpr qreal kOuterRadius = 122;
    static constexpr qreal kInnerRadius = 106;
    // Each dot's pulse runs this far behind the one before it, in radians.
    static constexpr qreal kPulseShift = 0.45;
    static constexpr qreal kOuterDotRadius = 3.4;
    static constexpr qreal kInnerDotRadius = 2.8;

    explicit TwoLayerDotsPainter(QQuickItem* parent = nullptr);

    qreal phase() const { return phase_; }
    void setPhase(qreal phase);
    QColor outerColor() const { return outerColor_; }
    void setOuterColor(const QColor& color);
    QColor innerColor() const { return innerColor_; }
    void setInnerColor(const QColor& color);

    // One dot as drawn: centre relative to the ring's centre, radius and opacity.
    struct Dot {
        qreal x;
        qreal y;
        qreal radius;
        qreal opacity;
    };
    // Dot `index` of a ring of `count` dots at `phase`; `direction` 1 turns clockwise, -1 the
    // other way.
    static Dot dotAt(int index, int count, qreal ringRadius, qreal dotRadius, int direction,
                     qreal phase);

signals:
    void phaseChanged();
    void appearanceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    qreal phase_ = 0;
    QColor outerColor_ = Qt::blue;
    QColor innerColor_ = Qt::green;
};
