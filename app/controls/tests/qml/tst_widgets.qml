import QtQuick
import QtTest
import Zuvo.App
import Zuvo.Controls

// Behaviour of the shared controls that screens rely on beyond their looks.
TestCase {
    id: testCase
    name: "Widgets"
    when: windowShown

    Component {
        id: windowComponent
        ThemedWindow {
            width: 480
            height: 360
            visible: true
            property alias button: button
            property alias field: field
            property alias snackBars: snackBars
            Column {
                M3Button {
                    id: button
                    text: "Sign In"
                }
                M3TextField {
                    id: field
                    label: "Password"
                    password: true
                    text: "secret"
                }
            }
            M3SnackBarHost {
                id: snackBars
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: clicks
        signalName: "clicked"
    }

    function test_busyButtonIgnoresPresses() {
        const window = createTemporaryObject(windowComponent, testCase)
        clicks.target = window.button
        clicks.clear()
        window.button.busy = true
        mouseClick(window.button)
        window.button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(clicks.count, 0)
        window.button.busy = false
        mouseClick(window.button)
        compare(clicks.count, 1)
    }

    function test_passwordEyeShowsAndHidesTheText() {
        const window = createTemporaryObject(windowComponent, testCase)
        compare(window.field.echoMode, TextInput.Password)
        const eye = findChild(window.field, "passwordEye")
        verify(eye)
        mouseClick(eye)
        compare(window.field.echoMode, TextInput.Normal)
        mouseClick(eye)
        compare(window.field.echoMode, TextInput.Password)
    }

    // One message at a time, in order; one with an action stays until acted on.
    function test_snackBarsQueueAndAct() {
        const window = createTemporaryObject(windowComponent, testCase)
        const host = window.snackBars
        let acted = 0
        host.timeout = 100
        host.show("Saved")
        host.show("No internet", "Retry", () => acted++)
        compare(host.shownText, "Saved")
        tryCompare(host, "shownText", "No internet", 3000)
        wait(300)
        compare(host.shownText, "No internet")
        const action = findChild(host, "snackBarAction")
        verify(action)
        tryVerify(() => action.visible && action.width > 0)
        mouseClick(action)
        compare(acted, 1)
        tryCompare(host, "busy", false, 3000)
    }
}
