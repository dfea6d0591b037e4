/*
 * Checks one atomic flag before handing a message to ErrorCapture::logSafely, which writes only
 * while FileLogger is also switched on.
 */
#include "utils/app_logger.h"

#include "utils/error_capture.h"

#include <atomic>

namespace {
std::atomic<bool> g_enabled{false};
}

void AppLogger::log(const QString& message) noexcept {
    if (!g_enabled.load())
        return;
    ErrorCapture::logSafely(message);
}

void AppLogger::setEnabled(bool enabled) {
    g_enabled.store(enabled);
}

bool AppLogger::isEnabled() {
    return g_enabled.load();
}
