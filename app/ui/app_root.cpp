/*
 * Builds the UI module's backend clients, state holders and QML engine, then loads the frame on
 * demand. The constructor hands every holder clients from one BackendAccess, gathers the six into
 * SharedState and attaches it to the engine before any QML is loaded, so loadFrame() comes after
 * construction. closeViews() drops the engine, after which window() reports null.
 */
#include "app_root.h"

#include "providers/api_provider.h"
#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/subscription_history_provider.h"
#include "providers/user_usage_provider.h"
#include "startup/engine_error_capture.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <stdexcept>

namespace {

const QUrl kFrameUrl(QStringLiteral("qrc:/qt/qml/Zuvo/App/VpnMobileApp.qml"));

// Takes the caller's connect settings but replaces their api and http clients with the root's, so
// any clients the options held are ignored.
VpnProvider::Options withClients(VpnProvider::Options options, const BackendAccess& backend) {
    options.api = backend.api;
    options.http = backend.http;
    return options;
}

DeviceUsageProvider::Options deviceUsageOptions(const BackendAccess& backend) {
    DeviceUsageProvider::Options options;
    options.api = backend.api;
    return options;
}

} // namespace

// Members are initialised in their declaration order, not this list's: backend_ is declared before
// every holder that reads it, and sharedState_ after the six it collects.
AppRoot::AppRoot(Options options)
    : arguments_(std::move(options.arguments)), backend_(BackendAccess::create()),
      auth_(std::make_unique<AuthProvider>(backend_.auth)),
      vpn_(std::make_unique<VpnProvider>(withClients(std::move(options.vpn), backend_))),
      api_(std::make_unique<ApiProvider>(backend_.api)),
      deviceUsage_(std::make_unique<DeviceUsageProvider>(deviceUsageOptions(backend_))),
      userUsage_(std::make_unique<UserUsageProvider>(backend_.api)),
      subscriptionHistory_(std::make_unique<SubscriptionHistoryProvider>(backend_.api)),
      sharedState_(std::make_unique<SharedState>(
          SharedState::Holders{auth_.get(), vpn_.get(), api_.get(), deviceUsage_.get(),
                               userUsage_.get(), subscriptionHistory_.get(), backend_})),
      engine_(std::make_unique<QQmlApplicationEngine>()) {
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    EngineErrorCapture::watch(*engine_);
    SharedState::attach(*engine_, *sharedState_);
}

AppRoot::~AppRoot() = default;

void AppRoot::loadFrame() {
    QString failure;
    // Gathers the engine's warnings during this load only; the lambda holds failure by reference,
    // so the connection is dropped once load() returns.
    const auto connection =
        QObject::connect(engine_.get(), &QQmlApplicationEngine::warnings, engine_.get(),
                         [&failure](const QList<QQmlError>& errors) {
                             for (const QQmlError& error : errors)
                                 failure += error.toString() + QLatin1Char('\n');
                         });
    engine_->load(kFrameUrl);
    QObject::disconnect(connection);
    // An empty root list and a first root that is not a QQuickWindow both count as a failed load.
    if (window() == nullptr)
        throw std::runtime_error("The main view could not be created: " + failure.toStdString());
}

void AppRoot::closeViews() {
    engine_.reset();
}

QQuickWindow* AppRoot::window() const {
    if (!engine_)
        return nullptr;
    const QList<QObject*> roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.constFirst());
}
