/*
 * Builds one client installation for page tests. The constructor points preferences at a file in
 * its temporary folder, creates the backend clients over the in-memory storage, wraps them in the
 * holders, gathers those into the shared state and attaches it to a fresh QML engine prepared like
 * the product's. signIn and deviceUid block on their tasks through awaitTask. pageHostUrl names
 * the QML host file from a build-time directory.
 */
#include "testing/user_pages_installation.h"

#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/device_identity_service.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/ui_test_environment.h"

#include <stdexcept>

namespace zuvo::test {

UserPagesInstallation::UserPagesInstallation(const QString& baseUrl) {
    // Preferences need a file inside this folder, so nothing below can be built without it.
    if (!folder_.isValid())
        throw std::runtime_error("no temporary folder for the installation");
    Preferences::useFile(folder_.filePath(QStringLiteral("preferences.ini")));
    // localhost resolves without a network: the sentences read as online.
    const auto online = std::make_shared<const NetworkService>(QStringLiteral("localhost"));
    // The clients as start-up builds them: every holder over the one REST client.
    const BackendAccess backend = BackendAccess::create({storage_, baseUrl, online});
    auth_ = std::make_unique<AuthProvider>(backend.auth, online);
    api_ = std::make_unique<ApiProvider>(backend.api);
    userUsage_ = std::make_unique<UserUsageProvider>(backend.api);
    DeviceUsageProvider::Options deviceOptions;
    deviceOptions.api = backend.api;
    deviceUsage_ = std::make_unique<DeviceUsageProvider>(std::move(deviceOptions));
    history_ = std::make_unique<SubscriptionHistoryProvider>(backend.api);
    // The connection holder is left null, so these pages run without one.
    state_ = std::make_unique<SharedState>(SharedState::Holders{
        .auth = auth_.get(),
        .vpn = nullptr,
        .api = api_.get(),
        .deviceUsage = deviceUsage_.get(),
        .userUsage = userUsage_.get(),
        .subscriptionHistory = history_.get(),
        .backend = backend,
    });
    // Created after the state it shows; declared last in the class, so it is destroyed first.
    engine_ = std::make_unique<QQmlEngine>();
    prepareEngine(*engine_);
    SharedState::attach(*engine_, *state_);
}

UserPagesInstallation::~UserPagesInstallation() = default;

void UserPagesInstallation::signIn(const QString& email, const QString& password) {
    // A returned sentence means the backend refused, and its text goes into the exception; no
    // sentence means signed in.
    if (const auto sentence = awaitTask(auth_->signin(email, password, true)))
        throw std::runtime_error("sign-in refused: " + sentence->toStdString());
}

QString UserPagesInstallation::deviceUid() const {
    // A new identity service on each call; the installation's device channel answers it with a
    // machine identifier.
    return awaitTask(DeviceIdentityService().getOrCreateDeviceUid()).deviceUid;
}

QUrl pageHostUrl() {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_USER_PAGES_QML_DIR "/PageHost.qml"));
}

} // namespace zuvo::test
