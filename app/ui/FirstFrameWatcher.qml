import QtQuick

// Tells once that the window has shown a frame with this item in it, so that work the first
// frame must not wait for starts only then.
Item {
    id: watcher

    signal firstFrame()

    visible: false

    Connections {
        id: connection
        target: watcher.Window.window
        function onFrameSwapped() {
            connection.enabled = false
            watcher.firstFrame()
        }
    }
}
