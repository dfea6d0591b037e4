import QtQuick
import QtQuick.Controls
import Zuvo.App

// The window's navigation as the home shell holds it, with the home page at the bottom, for
// opening the settings screen the way the app bar does.
StackView {
    id: navigation
    objectName: "navigation"

    function openSettings(properties) {
        navigation.push(AppRoutes.settings, properties)
    }

    initialItem: Page {
        objectName: "homeStub"
    }
}
