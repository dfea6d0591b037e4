import QtQuick
import QtQuick.Controls
import Zuvo.App

// The power button on a page of a navigation stack, as the home shell holds it.
StackView {
    id: stack
    objectName: "navigation"

    property var user: null
    property url subscriptionPage

    initialItem: Page {
        PowerButtonWidget {
            objectName: "powerButton"
            anchors.centerIn: parent
            user: stack.user
            subscriptionPage: stack.subscriptionPage
        }
    }
}
