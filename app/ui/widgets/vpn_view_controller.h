#pragma once

#include "providers/shared_state.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the controllers of the connection views share: the state they act on and the signed-in
// user they act for, both handed over by the view.
class VpnViewController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    // The signed-in user (AuthProvider.user, or a map of its JSON members), or null for a guest.
    Q_PROPERTY(QVariant user READ user WRITE setUser NOTIFY userChanged)

public:
    explicit VpnViewController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);
    QVariant user() const { return user_; }
    void setUser(const QVariant& user);

signals:
    void stateChanged();
    void userChanged();

protected:
    // The connection holder of the state; null without one.
    VpnProvider* vpn() const;

    QPointer<SharedState> state_;
    QVariant user_;
};
