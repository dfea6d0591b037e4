#pragma once

#include "providers/api_provider.h"
#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/subscription_history_provider.h"
#include "providers/user_usage_provider.h"
#include "providers/vpn_provider.h"
#include "services/backend_access.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The long-lived state holders of a run, as every view reaches them (`SharedState.vpnProvider`
// in QML), and the process's backend clients, which controllers reach through the state they
// are given (`state: SharedState`). The start-up code creates one instance of each holder and
// attaches them to its QML engine before loading a view; tests attach their own to theirs.
// Holds no holder itself: they live for the whole run, owned by whoever created them.
class SharedState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AuthProvider* authProvider READ authProvider CONSTANT)
    Q_PROPERTY(VpnProvider* vpnProvider READ vpnProvider CONSTANT)
    Q_PROPERTY(ApiProvider* apiProvider READ apiProvider CONSTANT)
    Q_PROPERTY(DeviceUsageProvider* deviceUsageProvider READ deviceUsageProvider CONSTANT)
    Q_PROPERTY(UserUsageProvider* userUsageProvider READ userUsageProvider CONSTANT)
    Q_PROPERTY(SubscriptionHistoryProvider* subscriptionHistoryProvider READ
                   subscriptionHistoryProvider CONSTANT)

public:
    struct Holders {
        AuthProvider* auth = nullptr;
        VpnProvider* vpn = nullptr;
        ApiProvider* api = nullptr;
        DeviceUsageProvider* deviceUsage = nullptr;
        UserUsageProvider* userUsage = nullptr;
        SubscriptionHistoryProvider* subscriptionHistory = nullptr;
        // The clients the holders were built over; screens that talk to the backend use them.
        BackendAccess backend{};
    };

    explicit SharedState(Holders holders, QObject* parent = nullptr);

    // Makes `state` what the engine's views see as SharedState. Call before the first view that
    // uses it is loaded; `state` must outlive the engine.
    static void attach(QQmlEngine& engine, SharedState& state);
    static SharedState* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    AuthProvider* authProvider() const { return holders_.auth; }
    VpnProvider* vpnProvider() const { return holders_.vpn; }
    ApiProvider* apiProvider() const { return holders_.api; }
    DeviceUsageProvider* deviceUsageProvider() const { return holders_.deviceUsage; }
    UserUsageProvider* userUsageProvider() const { return holders_.userUsage; }
    SubscriptionHistoryProvider* subscriptionHistoryProvider() const {
        return holders_.subscriptionHistory;
    }
    const BackendAccess& backend() const { return holders_.backend; }

private:
    Holders holders_;
};
