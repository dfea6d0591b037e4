/*
 * Runs three start-up stages in order (the stored theme, the saved VPN state, the local
 * notifications), each inside its own try block. A stage that throws is written to the file logger
 * and the next stage still runs, so the returned task never fails.
 */
#include "startup/app_bootstrap.h"

#include "providers/shared_state.h"
#include "providers/vpn_provider.h"
#include "services/local_notification_service.h"
#include "theme/theme_controller.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/file_logger.h"

#include <QPointer>

QCoro::Task<> AppBootstrap::bootstrap(SharedState& state) {
    // A QPointer becomes null when the shared state is destroyed, which lets the coroutine end
    // quietly before touching a destroyed object.
    const QPointer<SharedState> mounted = &state;
    try {
        ThemeController::instance().loadTheme();
    } catch (...) {
        _logBootstrapFailure(std::current_exception(), QStringLiteral("loadTheme"));
    }
    if (!mounted)
        co_return;
    // restoreState is skipped when the VPN holder is null or has gone.
    const QPointer<VpnProvider> vpn = state.vpnProvider();
    try {
        if (vpn)
            co_await vpn->restoreState();
    } catch (...) {
        _logBootstrapFailure(std::current_exception(), QStringLiteral("restoreState"));
    }
    try {
        co_await LocalNotificationService::init();
    } catch (...) {
        _logBootstrapFailure(std::current_exception(), QStringLiteral("LocalNotificationService"));
    }
}

// The inner catch keeps the noexcept promise: an exception escaping a noexcept function would
// terminate the program.
void AppBootstrap::_logBootstrapFailure(std::exception_ptr error, const QString& stage) noexcept {
    try {
        FileLogger::write(QStringLiteral("BOOTSTRAP ") + stage + QStringLiteral(" ERROR: ") +
                          exceptionText(error) + QLatin1Char('\n') + traceAt());
    } catch (...) {
        // Logging must never stop the start-up.
    }
}
