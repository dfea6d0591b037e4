#include "testing/user_pages_installation.h"

#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/ui_test_environment.h"

#include <stdexcept>

namespace zuvo::test {

UserPagesInstallation::UserPagesInstallation(const QString& baseUrl) {
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the installation");
    Preferences::useFile(folder_.filePath(QStringLiteral("preferences.ini")));
    // localhost resolves without a network: the sentences read as online.
    const auto online = std::make_shared<const NetworkService>(QStringLiteral("localhost"));
    const std::shared_ptr<AuthService> session =
        AuthService::create({storage_, baseUrl, ApiClient::kRequestTimeout, online});
    // Each holder owns its REST client; all of them share the one session store.
    const auto client = [&] {
        return ApiService::create({std::make_shared<ApiClient>(ApiClient::kRequestTimeout, online),
                                   session, storage_, baseUrl});
    };
    auth_ = std::make_unique<AuthProvider>(session, online);
    api_ = std::make_unique<ApiProvider>(client());
    userUsage_ = std::make_unique<UserUsageProvider>(client());
    DeviceUsageProvider::Options deviceOptions;
    deviceOptions.api = client();
    deviceUsage_ = std::make_unique<DeviceUsageProvider>(std::move(deviceOptions));
    history_ = std::make_unique<SubscriptionHistoryProvider>(client());
    state_ = std::make_unique<SharedState>(SharedState::Holders{
        .auth = auth_.get(),
        .vpn = nullptr,
        .api = api_.get(),
        .deviceUsage = deviceUsage_.get(),
        .userUsage = userUsage_.get(),
        .subscriptionHistory = history_.get(),
    });
    engine_ = std::make_unique<QQmlEngine>();
    prepareEngine(*engine_);
    SharedState::attach(*engine_, *state_);
}

UserPagesInstallation::~UserPagesInstallation() = default;

void UserPagesInstallation::signIn(const QString& email, const QString& password) {
    if (const auto sentence = awaitTask(auth_->signin(email, password, true)))
        throw std::runtime_error("sign-in refused: " + sentence->toStdString());
}

QString UserPagesInstallation::deviceUid() const {
    return awaitTask(DeviceIdentityService().getOrCreateDeviceUid()).deviceUid;
}

QUrl pageHostUrl() {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_USER_PAGES_QML_DIR "/PageHost.qml"));
}

} // namespace zuvo::test
