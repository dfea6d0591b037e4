/*
 * Sends each QML engine warning to the console in the engine's own form, then logs it through
 * ErrorCapture with a location line.
 */
#include "startup/engine_error_capture.h"

#include "utils/error_capture.h"

#include <QQmlEngine>
#include <QQmlError>

void EngineErrorCapture::watch(QQmlEngine& engine) {
    // Without this the engine would also print each warning itself, so it would be shown twice.
    engine.setOutputWarningsToStandardError(false);
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            // The engine's own report first, as it would have printed it.
            ErrorCapture::printToConsole(error.toString());
            // Example: "  at qrc:/probe.qml:3:N", with N being the column.
            const QString stack = QStringLiteral("  at %1:%2:%3")
                                      .arg(error.url().toString())
                                      .arg(error.line())
                                      .arg(error.column());
            ErrorCapture::logSafely(QStringLiteral("UI_TOOLKIT_ERROR: ") + error.description() +
                                    "\n" + stack);
        }
    });
}
