/*
 * Routes Qt messages and reported failures into the file log while still printing them. install
 * makes handleMessage Qt's handler and keeps the replaced handler as the console printer. Each
 * message is then logged with a "DEBUG: " prefix and printed. A thread-local flag stops a message
 * raised by the log write itself from being logged again. Every report function is noexcept and
 * swallows its own failures.
 */
#include "utils/error_capture.h"

#include "utils/exception_text.h"
#include "utils/file_logger.h"

#include <atomic>
#include <cstdio>

namespace {

// Null means no earlier handler was kept; printing then falls back to stderr.
std::atomic<QtMessageHandler> g_consolePrinter{nullptr};

// A log write that itself prints (a QFile warning, say) must not loop back into the log.
thread_local bool t_inCapture = false;

class CaptureScope {
public:
    // Only the outermost scope on a thread owns the flag; nested scopes leave it set for the outer
    // one to clear.
    CaptureScope() : entered_(!t_inCapture) { t_inCapture = true; }
    ~CaptureScope() {
        if (entered_)
            t_inCapture = false;
    }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;
    bool entered() const { return entered_; }

private:
    bool entered_;
};

void printWith(QtMessageHandler printer, QtMsgType type, const QMessageLogContext& context,
               const QString& text) {
    if (printer) {
        printer(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        CaptureScope scope;
        // Inside an active capture the message is only printed, not logged. printFallback is off
        // because the message is printed just below in any case.
        if (scope.entered() && !message.isEmpty())
            ErrorCapture::logSafely(QStringLiteral("DEBUG: ") + message, false);
    }
    printWith(g_consolePrinter.load(), type, context, message);
}

QString stackOf(const std::source_location& where) {
    return QStringLiteral("  started at %1 (%2:%3)")
        .arg(QString::fromUtf8(where.function_name()), QString::fromUtf8(where.file_name()))
        .arg(where.line());
}

} // namespace

void ErrorCapture::install() {
    const QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    // A repeated install gets handleMessage back; storing it as the printer would make printing
    // call the handler endlessly.
    if (previous != handleMessage)
        g_consolePrinter.store(previous);
}

void ErrorCapture::printToConsole(const QString& text) {
    printWith(g_consolePrinter.load(), QtDebugMsg, QMessageLogContext(), text);
}

void ErrorCapture::logSafely(const QString& message, bool printFallback) noexcept {
    CaptureScope scope;
    try {
        FileLogger::write(message);
    } catch (...) {
        if (!printFallback)
            return;
        try {
            printToConsole(
                QStringLiteral("Logging failed: ") + exceptionText(std::current_exception()) +
                QStringLiteral("\n  in ErrorCapture::logSafely\nOriginal message: ") + message);
        } catch (...) {
            // Nowhere left to report to.
        }
    }
}

void ErrorCapture::reportDetachedFailure(std::exception_ptr error,
                                         const std::source_location& startedAt) noexcept {
    try {
        logSafely(QStringLiteral("ZONE_ERROR: ") + exceptionText(error) + "\n" +
                  stackOf(startedAt));
    } catch (...) {
    }
}

void ErrorCapture::reportUncaught(std::exception_ptr error, const QString& where) noexcept {
    try {
        logSafely(QStringLiteral("PLATFORM_UNCAUGHT_ERROR: ") + exceptionText(error) + "\n" +
                  where);
    } catch (...) {
    }
}
