#pragma once

#include "model/user.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The signed-in account as QML reads it (AuthProvider.user). Optional members are undefined
// in QML when the backend did not send them, so a view can write `user.code ?? "NA"`.
class UserView {
    Q_GADGET
    QML_VALUE_TYPE(userView)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QVariant code READ code CONSTANT)
    Q_PROPERTY(bool active READ active CONSTANT)
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)
    Q_PROPERTY(QVariant trafficUsed READ trafficUsed CONSTANT)
    Q_PROPERTY(QVariant trafficLimit READ trafficLimit CONSTANT)
    Q_PROPERTY(QVariant subscription READ subscription CONSTANT)
    Q_PROPERTY(QVariant planId READ planId CONSTANT)
    Q_PROPERTY(QVariant subscriptionStartedAt READ subscriptionStartedAt CONSTANT)
    Q_PROPERTY(QVariant subscriptionEndsAt READ subscriptionEndsAt CONSTANT)
    Q_PROPERTY(QVariant subscriptionRenewedAt READ subscriptionRenewedAt CONSTANT)
    Q_PROPERTY(QVariant subscriptionCanceledAt READ subscriptionCanceledAt CONSTANT)

public:
    UserView() = default;
    explicit UserView(User user) : user_(std::move(user)) {}

    // The record the view shows, for C++ code that is handed the view by a screen.
    const User& record() const { return user_; }

    QString name() const { return user_.name; }
    QString email() const { return user_.email; }
    QVariant code() const;
    bool active() const { return user_.active; }
    bool isAdmin() const { return user_.isAdmin; }
    QVariant trafficUsed() const;
    QVariant trafficLimit() const;
    QVariant subscription() const;
    QVariant planId() const;
    QVariant subscriptionStartedAt() const;
    QVariant subscriptionEndsAt() const;
    QVariant subscriptionRenewedAt() const;
    QVariant subscriptionCanceledAt() const;

    friend bool operator==(const UserView&, const UserView&) = default;

private:
    User user_;
};
