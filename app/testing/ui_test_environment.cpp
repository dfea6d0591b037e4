/*
 * Sets up process-wide QML state for view tests: the Material style, the statically linked Zuvo
 * QML plugins, and for each engine the resource import path and the error capture.
 */
#include "testing/ui_test_environment.h"

#include "startup/engine_error_capture.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Zuvo_StatePlugin)
Q_IMPORT_QML_PLUGIN(Zuvo_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Zuvo_AppPlugin)

namespace zuvo::test {

void setUpUiTestEnvironment() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    EngineErrorCapture::watch(engine);
}

} // namespace zuvo::test
