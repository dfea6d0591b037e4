import QtQuick
import QtQuick.Controls

// The window's navigation as the product has it: a home page at the bottom and the page under
// test opened over it, so that its back button and its closing have somewhere to go.
StackView {
    id: navigation
    objectName: "navigation"

    required property url page

    initialItem: Page {
        objectName: "homeStandIn"
    }

    Component.onCompleted: push(page, {}, StackView.Immediate)
}
