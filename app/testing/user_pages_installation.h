#pragma once

#include "providers/api_provider.h"
#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/subscription_history_provider.h"
#include "providers/user_usage_provider.h"
#include "services/in_memory_secure_storage.h"
#include "services/network_service.h"
#include "testing/device_channel.h"

#include <QQmlEngine>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace zuvo::test {

// One installation of the client over a backend: preferences in a temporary file, an
// in-memory secure storage, a device_identity channel that answers a machine identifier, and
// the holders the start-up creates, attached to a QML engine as the start-up attaches them.
class UserPagesInstallation {
public:
    explicit UserPagesInstallation(const QString& baseUrl);
    ~UserPagesInstallation();
    UserPagesInstallation(const UserPagesInstallation&) = delete;
    UserPagesInstallation& operator=(const UserPagesInstallation&) = delete;

    // Signs in as the sign-in page does; throws when the backend refuses.
    void signIn(const QString& email, const QString& password);
    // This device's identifier, as the holders send it.
    QString deviceUid() const;

    QQmlEngine& engine() { return *engine_; }
    SharedState& state() { return *state_; }
    AuthProvider& auth() { return *auth_; }
    ApiProvider& api() { return *api_; }
    UserUsageProvider& userUsage() { return *userUsage_; }
    DeviceUsageProvider& deviceUsage() { return *deviceUsage_; }
    SubscriptionHistoryProvider& history() { return *history_; }

private:
    QTemporaryDir folder_;
    DeviceChannel device_{DeviceChannel::Answer::machineId};
    std::shared_ptr<InMemorySecureStorage> storage_ = std::make_shared<InMemorySecureStorage>();
    std::unique_ptr<AuthProvider> auth_;
    std::unique_ptr<ApiProvider> api_;
    std::unique_ptr<UserUsageProvider> userUsage_;
    std::unique_ptr<DeviceUsageProvider> deviceUsage_;
    std::unique_ptr<SubscriptionHistoryProvider> history_;
    std::unique_ptr<SharedState> state_;
    // Goes first: views must not outlive the holders they show.
    std::unique_ptr<QQmlEngine> engine_;
};

// The window's navigation as the product has it, a stand-in home page at the bottom and the
// page at `url` opened over it; load it with OffscreenView and the property "page".
QUrl pageHostUrl();

// Where the pages live, as AppRoutes names them.
inline const QUrl kAccountPageUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/account/AccountPage.qml"));
inline const QUrl
    kSubscriptionScreenUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/screens/SubscriptionScreen.qml"));

} // namespace zuvo::test
