import QtQuick
import QtQuick.Controls
import Zuvo.App

// The server selector on a page of a navigation stack, opening the stand-in servers screen.
StackView {
    id: stack
    objectName: "navigation"

    property var user: null

    initialItem: Page {
        padding: 16
        ServerSelectorWidget {
            objectName: "serverSelector"
            anchors.left: parent.left
            anchors.right: parent.right
            user: stack.user
            serversPage: Qt.resolvedUrl("FakeServersScreen.qml")
        }
    }
}
