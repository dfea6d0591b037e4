#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class VpnProvider;

// The server selector of the home shell: what it hands the servers screen when it opens it,
// and what it does with the choice that screen hands back.
//
// The servers screen emits closedWithResult(result) when, and only when, the user leaves it
// through its back button; result is {"selectedServer": map, "vpnRunning": bool,
// "serverChanged": bool}.
class ServerSelectorController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        VpnProvider* vpnProvider READ vpnProvider WRITE setVpnProvider NOTIFY vpnProviderChanged)
    // The signed-in user (AuthProvider.user, or a map of its JSON members), or null for a guest.
    Q_PROPERTY(QVariant user READ user WRITE setUser NOTIFY userChanged)

public:
    explicit ServerSelectorController(QObject* parent = nullptr);

    VpnProvider* vpnProvider() const { return vpn_; }
    void setVpnProvider(VpnProvider* provider);
    QVariant user() const { return user_; }
    void setUser(const QVariant& user);

    // The servers screen's initial properties: "selectedServer" (the provider's selection, an
    // empty map when none) and "vpnRunning" (the state is connected).
    Q_INVOKABLE QVariantMap serversScreenProperties() const;
    // Hands a changed choice to the provider; any other result changes nothing.
    Q_INVOKABLE void applyResult(const QVariant& result);
    // The same, for callers that wait until the provider has acted on it.
    QCoro::Task<> resultApplied(QVariant result);

signals:
    void vpnProviderChanged();
    void userChanged();

private:
    QPointer<VpnProvider> vpn_;
    QVariant user_;
};
