/*
 * Turns each failure into one AppLogger entry made of the operation name, the exception text and a
 * trace of the source location that the caller's default argument captured, and prints debug lines
 * without quotes.
 */
#include "providers/vpn/vpn_log.h"

#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QDebug>

namespace vpn_log {

void failure(const QString& operation, std::exception_ptr error,
             const std::source_location& where) {
    AppLogger::log("VpnProvider." + operation + " failed: " + exceptionText(error) +
                   QLatin1Char('\n') + traceAt(where));
}

void debug(const QString& line) {
    qDebug().noquote() << line;
}

} // namespace vpn_log
