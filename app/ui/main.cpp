#include "main.h"

#include "l10n/app_localizations.h"
#include "services/local_notification_service.h"
#include "startup/app_bootstrap.h"
#include "theme/theme_controller.h"
#include "utils/app_logger.h"
#include "utils/error_capture.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/file_logger.h"
#include "utils/guarded_start.h"

#include <QQuickStyle>

namespace {

QCoro::Task<> initNotifications() {
    try {
        co_await LocalNotificationService::init();
    } catch (...) {
        AppLogger::log(QStringLiteral("LocalNotificationService.init ERROR: ") +
                       exceptionText(std::current_exception()) + QLatin1Char('\n') + traceAt());
    }
}

} // namespace

std::unique_ptr<AppRoot> startApp(AppRoot::Options options) {
    // Keeps the message handler in force as the console printer and routes every message,
    // warning and failure of unawaited work through the capture from here on.
    ErrorCapture::install();
    AppLogger::setEnabled(false);
    FileLogger::setEnabled(false);
    try {
        FileLogger::init();
    } catch (...) {
        ErrorCapture::printToConsole(QStringLiteral("FileLogger.init failed: ") +
                                     exceptionText(std::current_exception()) + QLatin1Char('\n') +
                                     traceAt());
    }
    if (QQuickStyle::name() != QLatin1String("Material"))
        QQuickStyle::setStyle(QStringLiteral("Material"));

    auto root = std::make_unique<AppRoot>(std::move(options));
    startGuarded(initNotifications());
    AppLocalizations::instance().follow(ThemeController::instance());
    // The stored theme and language are read before the frame exists, so that its first
    // frame already shows them.
    startGuarded(AppBootstrap::bootstrap(root->sharedState()));
    root->loadFrame();
    return root;
}
