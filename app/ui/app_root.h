#pragma once

#include "providers/vpn_provider.h"
#include "services/backend_access.h"

#include <QStringList>
#include <memory>

class ApiProvider;
class AuthProvider;
class DeviceUsageProvider;
class QQmlApplicationEngine;
class QQuickWindow;
class SharedState;
class SubscriptionHistoryProvider;
class UserUsageProvider;

// The running UI module: the process's backend clients over its one HTTP client, the six
// shared state holders built over them, created once in this order and reached by every view
// through SharedState, and the QML engine that shows the frame. startApp() builds it for the
// program that hosts the UI; tests of the whole client build it the same way.
class AppRoot {
public:
    struct Options {
        // The program's command line after its name, in order.
        QStringList arguments;
        // The connect sequence's settings; tests shorten its pauses. Its clients are the
        // root's own.
        VpnProvider::Options vpn;
    };

    explicit AppRoot(Options options);
    // The views go first, then the holders, the last created first.
    ~AppRoot();
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    // Loads the frame (VpnMobileApp.qml), hidden: the host shows it. Throws std::runtime_error
    // with the engine's errors when it cannot be created.
    void loadFrame();

    // Destroys the engine with every view, so that nothing starts new work; the holders stay.
    // The first step of the shutdown.
    void closeViews();

    const QStringList& arguments() const { return arguments_; }
    const BackendAccess& backend() const { return backend_; }
    AuthProvider& authProvider() const { return *auth_; }
    VpnProvider& vpnProvider() const { return *vpn_; }
    ApiProvider& apiProvider() const { return *api_; }
    DeviceUsageProvider& deviceUsageProvider() const { return *deviceUsage_; }
    UserUsageProvider& userUsageProvider() const { return *userUsage_; }
    SubscriptionHistoryProvider& subscriptionHistoryProvider() const {
        return *subscriptionHistory_;
    }
    SharedState& sharedState() const { return *sharedState_; }
    QQmlApplicationEngine& engine() const { return *engine_; }
    // The frame's window; null before loadFrame() and after closeViews().
    QQuickWindow* window() const;

private:
    QStringList arguments_;
    BackendAccess backend_;
    std::unique_ptr<AuthProvider> auth_;
    std::unique_ptr<VpnProvider> vpn_;
    std::unique_ptr<ApiProvider> api_;
    std::unique_ptr<DeviceUsageProvider> deviceUsage_;
    std::unique_ptr<UserUsageProvider> userUsage_;
    std::unique_ptr<SubscriptionHistoryProvider> subscriptionHistory_;
    std::unique_ptr<SharedState> sharedState_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};
