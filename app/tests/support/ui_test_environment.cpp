/*
 * Prepares the process and each engine for UI tests: the Material style is set before any QML
 * loads, and each engine gets the app's import path and error capture.
 */
#include "support/ui_test_environment.h"

#include "utils/error_capture.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

// Links in the statically built app QML module so that its imports resolve.
Q_IMPORT_QML_PLUGIN(Zuvo_AppPlugin)

namespace zuvo::test {

void setUpUiTestEnvironment() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    ErrorCapture::watchEngine(engine);
}

} // namespace zuvo::test
