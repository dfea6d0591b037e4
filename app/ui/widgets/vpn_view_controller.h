#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class VpnProvider;

// What the controllers of the connection views share: the connection holder they act on and
// the signed-in user they act for, both handed over by the view.
class VpnViewController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(
        VpnProvider* vpnProvider READ vpnProvider WRITE setVpnProvider NOTIFY vpnProviderChanged)
    // The signed-in user (AuthProvider.user, or a map of its JSON members), or null for a guest.
    Q_PROPERTY(QVariant user READ user WRITE setUser NOTIFY userChanged)

public:
    explicit VpnViewController(QObject* parent = nullptr);

    VpnProvider* vpnProvider() const { return vpn_; }
    void setVpnProvider(VpnProvider* provider);
    QVariant user() const { return user_; }
    void setUser(const QVariant& user);

signals:
    void vpnProviderChanged();
    void userChanged();

protected:
    QPointer<VpnProvider> vpn_;
    QVariant user_;
};
