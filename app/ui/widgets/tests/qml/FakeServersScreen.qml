import QtQuick
import QtQuick.Controls
import Zuvo.State

// Stands in for the servers screen, to its contract: opened with selectedServer and
// vpnRunning; emits closedWithResult only when left through its back button.
Page {
    id: screen
    objectName: "fakeServersScreen"

    property serverView selectedServer
    property bool vpnRunning: false

    signal closedWithResult(var result)

    // The back button.
    function leaveWith(result) {
        closedWithResult(result)
        StackView.view.pop()
    }

    // Any other way out.
    function leaveQuietly() {
        StackView.view.pop()
    }
}
