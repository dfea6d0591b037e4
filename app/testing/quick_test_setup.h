#pragma once

#include <QObject>
#include <QTemporaryDir>

class QQmlEngine;

namespace zuvo::test {

// The set-up object of the UI module's Qt Quick Test executables (QUICK_TEST_MAIN_WITH_SETUP):
// Material style, the Zuvo.App module on the import path, the product's error capture, and
// preferences in a temporary INI file so no test touches the user's settings.
class QuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);

private:
    QTemporaryDir preferencesDir_;
};

} // namespace zuvo::test
