import QtQuick
import QtQuick.Controls
import Zuvo.App

// The home shell's server selector on the first page of a navigation stack; the servers
// screen opens over it, either through the selector or straight from a test.
StackView {
    id: stack
    objectName: "navigation"

    property var user: null
    // Stands in for the subscription screen.
    property url subscriptionPage

    function openServers(selectedServer, vpnRunning) {
        return stack.push(AppRoutes.servers, {
                              "selectedServer": selectedServer,
                              "vpnRunning": vpnRunning,
                              "subscriptionPage": stack.subscriptionPage
                          })
    }

    initialItem: Page {
        padding: 16
        ServerSelectorWidget {
            objectName: "serverSelector"
            anchors.left: parent.left
            anchors.right: parent.right
            user: stack.user
        }
    }
}
