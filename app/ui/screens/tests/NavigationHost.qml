import QtQuick
import QtQuick.Controls
import Zuvo.App

// The window's navigation as the product has it: one StackView, here with a plain page at
// its bottom standing for whatever opened the pages under test, which are pushed on top of it
// by their AppRoutes names.
Item {
    id: host

    // Names of AppRoutes' pages to push at start, bottom first.
    property var routes: []
    // The pages stand alone, with nothing below them.
    property bool alone: false

    StackView {
        id: stack
        objectName: "navigation"
        anchors.fill: parent
        initialItem: Page {
            objectName: "pageBelow"
        }
    }

    Component.onCompleted: {
        if (host.alone)
            stack.clear(StackView.Immediate)
        for (const name of host.routes)
            stack.push(AppRoutes[name], {}, StackView.Immediate)
    }
}
