#pragma once

class QQmlEngine;

namespace zuvo::test {

// Process-wide set-up for tests that show views: the Material style the product uses.
// Call before the first QML engine loads QtQuick.Controls.
void setUpUiTestEnvironment();

// Lets the engine find the Zuvo.App module and routes its warnings through the error capture,
// as the product does.
void prepareEngine(QQmlEngine& engine);

} // namespace zuvo::test
