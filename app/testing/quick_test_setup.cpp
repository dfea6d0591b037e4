/*
 * Prepares the UI test environment and a temporary preferences file once the application exists,
 * then each QML engine as it is made.
 */
#include "testing/quick_test_setup.h"

#include "services/preferences.h"
#include "testing/ui_test_environment.h"

namespace zuvo::test {

void QuickTestSetup::applicationAvailable() {
    setUpUiTestEnvironment();
    Preferences::useFile(preferencesDir_.filePath(QStringLiteral("preferences.ini")));
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
    prepareEngine(*engine);
}

} // namespace zuvo::test
