#include "focus_scroller.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <algorithm>

namespace {

// Material 3's standard easing, cubic-bezier(0.2, 0, 0, 1), over its medium duration.
constexpr int kScrollMs = 250;

QEasingCurve standardEasing() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.0), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

qreal number(const QQuickItem* item, const char* name) {
    return item->property(name).toReal();
}

} // namespace

FocusScroller::FocusScroller(QObject* parent) : QObject(parent) {}

void FocusScroller::setWindow(QQuickWindow* window) {
    if (window_ == window)
        return;
    QObject::disconnect(focusWatch_);
    window_ = window;
    if (window_) {
        // Queued: the item learns why it has focus from its focus-in event, after this signal.
        focusWatch_ = connect(
            window_, &QQuickWindow::activeFocusItemChanged, this,
            [this] { reveal(window_ ? window_->activeFocusItem() : nullptr); },
            Qt::QueuedConnection);
    }
    emit windowChanged();
}

void FocusScroller::setMargin(qreal margin) {
    if (qFuzzyCompare(margin_, margin))
        return;
    margin_ = margin;
    emit marginChanged();
}

void FocusScroller::reveal(QQuickItem* item) {
    if (!item || !item->isVisible())
        return;
    // Only focus the keyboard moved: a click lands on what is already in sight, and focus
    // handed back by a closing popup or a returning window must not move the page under the
    // pointer.
    const QVariant reason = item->property("focusReason");
    if (reason.isValid()) {
        switch (reason.toInt()) {
        case Qt::MouseFocusReason:
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            return;
        default:
            break;
        }
    }
    // Innermost view first, so an outer view scrolls to where the inner one left the item.
    for (QQuickItem* node = item->parentItem(); node; node = node->parentItem()) {
        if (node->inherits("QQuickFlickable"))
            revealIn(node, item);
    }
}

void FocusScroller::revealIn(QQuickItem* view, QQuickItem* item) {
    const qreal viewHeight = view->height();
    const qreal contentHeight = number(view, "contentHeight");
    const qreal topMargin = number(view, "topMargin");
    const qreal bottomMargin = number(view, "bottomMargin");
    if (contentHeight + topMargin + bottomMargin <= viewHeight)
        return;

    // A scroll still running for an earlier focus ends where it is; this one starts from there.
    const QString animationName = QStringLiteral("focusScroll");
    if (auto* running =
            view->findChild<QPropertyAnimation*>(animationName, Qt::FindDirectChildrenOnly))
        delete running;

    const QRectF place = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
    // An item taller than the view shows its top.
    const qreal room = std::max<qreal>(0, std::min(margin_, (viewHeight - place.height()) / 2));
    qreal shift = 0;
    if (place.top() < room)
        shift = place.top() - room;
    else if (place.bottom() > viewHeight - room)
        shift = std::min(place.bottom() - (viewHeight - room), place.top() - room);
    if (qFuzzyIsNull(shift))
        return;

    const qreal originY = number(view, "originY");
    const qreal lowest = originY - topMargin;
    const qreal highest = std::max(lowest, originY + contentHeight + bottomMargin - viewHeight);
    const qreal from = number(view, "contentY");
    const qreal to = std::clamp(from + shift, lowest, highest);
    if (qFuzzyCompare(from, to))
        return;

    auto* scroll = new QPropertyAnimation(view, "contentY", view);
    scroll->setObjectName(animationName);
    scroll->setDuration(kScrollMs);
    scroll->setEasingCurve(standardEasing());
    scroll->setStartValue(from);
    scroll->setEndValue(to);
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}
