#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Enter and Return press a focused control as Space does. Qt Quick's buttons answer Space
// only, so each control forwards its Enter and Return keys here and gets a Space key in their
// place: checking, exclusive choices, auto-repeat and the pressed look behave exactly as for
// Space.
//
//     Keys.onPressed: event => event.accepted =
//         ActivationKeys.press(control, event.key, event.isAutoRepeat)
//     Keys.onReleased: event => event.accepted =
//         ActivationKeys.release(control, event.key, event.isAutoRepeat)
class ActivationKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ActivationKeys(QObject* parent = nullptr);

    static bool activates(int key);

    // True when the key was Enter or Return and went to the control as Space.
    Q_INVOKABLE bool press(QQuickItem* control, int key, bool autoRepeat) const;
    Q_INVOKABLE bool release(QQuickItem* control, int key, bool autoRepeat) const;

private:
    static bool forward(QQuickItem* control, int key, bool autoRepeat, bool pressed);
};
