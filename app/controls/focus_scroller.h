#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Keeps the item with keyboard focus in sight: when focus moves (Tab, a shortcut, a field that
// takes it) to an item that lies partly outside a scrolling view, every view it sits in scrolls
// just far enough to show it whole, with a margin for its focus ring. One per window covers
// every page.
class FocusScroller : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // Room kept between the item and the view's edge.
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit FocusScroller(QObject* parent = nullptr);

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    qreal margin() const { return margin_; }
    void setMargin(qreal margin);

    // Scrolls the views that hold the item until it shows whole.
    Q_INVOKABLE void reveal(QQuickItem* item);

signals:
    void windowChanged();
    void marginChanged();

private:
    void revealIn(QQuickItem* view, QQuickItem* item);

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection focusWatch_;
    qreal margin_ = 16;
};
