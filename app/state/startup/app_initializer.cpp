/*
 * Drives the one-time start-up sequence against three holders taken from the shared state: VPN,
 * sign-in and device usage. After every await the sequence checks that all three still exist and
 * ends quietly if one has gone. Auto-login, server load and the running check are combined by
 * whenAll. Failures from restoreState or whenAll reach the caller. Device registration and the
 * usage load are wrapped so their failures are only logged.
 */
#include "startup/app_initializer.h"

#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/vpn_provider.h"
#include "services/device_bootstrap_service.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"

#include <QPointer>
#include <exception>

namespace {

// Awaits all three, which already run side by side, and then rethrows the first failure.
QCoro::Task<> whenAll(QCoro::Task<bool> first, QCoro::Task<> second, QCoro::Task<> third) {
    // Every task is awaited even after an earlier one failed, so none is left unobserved. Example:
    // if the second and third both throw, the second's exception is the one rethrown.
    std::exception_ptr failure;
    try {
        co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await second;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        co_await third;
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QCoro::Task<> AppInitializer::initialize(SharedState& state) {
    const QPointer<AuthProvider> auth = state.authProvider();
    const QPointer<VpnProvider> vpn = state.vpnProvider();
    const QPointer<DeviceUsageProvider> deviceUsage = state.deviceUsageProvider();
    const std::shared_ptr<ApiService> api = state.backend().api;
    // Captures the QPointers by reference; each becomes null once its object is destroyed, so
    // calling this after any await shows whether a holder has gone.
    const auto gone = [&] {
        return !auth || !vpn || !deviceUsage;
    };
    if (gone())
        co_return;
    AppLogger::log(QStringLiteral("AppInitializer started"));

    vpn->startListeningVpnStatus();
    co_await vpn->restoreState();
    if (gone())
        co_return;

    AppLogger::log(
        QStringLiteral("Running startup tasks: auth.tryAutoLogin, loadServer, getVpnRunning"));
    co_await whenAll(auth->tryAutoLogin(), vpn->loadServer(), vpn->getVpnRunning());
    if (gone())
        co_return;
    AppLogger::log(QStringLiteral("Startup tasks completed"));

    AppLogger::log(QStringLiteral("Starting DeviceBootstrapService"));
    try {
        const auto bootstrap = DeviceBootstrapService::create(api);
        co_await bootstrap->registerDeviceIfNeeded();
        AppLogger::log(QStringLiteral("DeviceBootstrapService completed"));
    } catch (...) {
        AppLogger::log(QStringLiteral("Device bootstrap failed: ") +
                       exceptionText(std::current_exception()));
    }
    if (gone())
        co_return;

    const std::optional<User> user = auth->user();
    // The state is restored a second time only when the holder reports the engine running after
    // the start-up tasks.
    if (vpn->isRunning()) {
        co_await vpn->restoreState();
        if (gone())
            co_return;
    }
    // The user is read after auto-login has finished, so the watchdog gets the renewed sign-in, or
    // nullopt when there is none.
    vpn->startInternetWatchdog(user);

    try {
        co_await deviceUsage->loadUsage();
    } catch (...) {
        AppLogger::log(QStringLiteral("Device usage load failed: ") +
                       exceptionText(std::current_exception()));
    }
}
