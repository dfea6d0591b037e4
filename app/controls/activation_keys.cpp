/*
 * Turns Enter and Return into a Space key event sent straight to the control; press and release
 * share forward, which differs only in the event type.
 */
#include "activation_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>

ActivationKeys::ActivationKeys(QObject* parent) : QObject(parent) {}

bool ActivationKeys::activates(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool ActivationKeys::press(QQuickItem* control, int key, bool autoRepeat) const {
    return forward(control, key, autoRepeat, true);
}

bool ActivationKeys::release(QQuickItem* control, int key, bool autoRepeat) const {
    return forward(control, key, autoRepeat, false);
}

bool ActivationKeys::forward(QQuickItem* control, int key, bool autoRepeat, bool pressed) {
    // Any other key, or a null control, returns false, so the QML handler leaves the event
    // unaccepted.
    if (!control || !activates(key))
        return false;
    QKeyEvent space(pressed ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                    QStringLiteral(" "), autoRepeat);
    QCoreApplication::sendEvent(control, &space);
    return true;
}
