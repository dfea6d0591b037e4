import QtQuick
import QtQuick.Controls.Material
import QtTest
import Zuvo.App
import Zuvo.Controls

// Behaviour of the shared controls that screens rely on beyond their looks.
TestCase {
    id: testCase
    name: "Widgets"
    when: windowShown
    // The test's own window takes this size: the controls below get their presses there.
    width: 480
    height: 400

    Component {
        id: windowComponent
        ThemedWindow {
            width: 480
            height: 360
            visible: true
            property alias button: button
            property alias field: field
            property alias snackBars: snackBars
            property alias appBar: windowAppBar
            Column {
                M3TopAppBar {
                    id: windowAppBar
                    width: 480
                    title: "Settings"
                    navigationIconName: "arrow_back"
                }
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

    // The controls in the test's own window, where its keys go; beside the test case, which
    // is never shown.
    Component {
        id: controlsComponent
        Column {
            property alias button: button
            property alias checkBox: checkBox
            property alias toggle: toggle
            property alias iconButton: iconButton
            property alias listItem: listItem
            property alias appBar: appBar
            M3TopAppBar {
                id: appBar
                width: 480
                title: "Settings"
                navigationIconName: "arrow_back"
            }
            M3Button {
                id: button
                text: "Sign In"
            }
            Row {
                M3CheckBox {
                    id: checkBox
                    text: "Remember me"
                }
                M3Switch {
                    id: toggle
                    text: "Kill switch"
                }
                M3IconButton {
                    id: iconButton
                    iconName: "refresh"
                    toolTip: "Refresh"
                }
            }
            M3ListItem {
                id: listItem
                width: 300
                text: "Germany"
            }
        }
    }

    SignalSpy {
        id: clicks
        signalName: "clicked"
    }

    SignalSpy {
        id: backs
        signalName: "navigationTriggered"
    }

    // A page taller than its view: the focus scroller brings what Tab reaches into sight.
    Component {
        id: scrollingComponent
        ThemedWindow {
            width: 320
            height: 240
            visible: true
            property alias view: view
            property alias last: last
            Flickable {
                id: view
                anchors.fill: parent
                contentHeight: rows.height
                Column {
                    id: rows
                    Repeater {
                        model: 8
                        M3Button {
                            required property int index
                            text: "Row " + index
                            height: 56
                        }
                    }
                    M3Button {
                        id: last
                        text: "Last"
                    }
                }
            }
        }
    }

    function test_busyButtonIgnoresPresses() {
        const window = createTemporaryObject(controlsComponent, testCase.parent)
        clicks.target = window.button
        clicks.clear()
        window.button.busy = true
        mouseClick(window.button)
        window.button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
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

    // A field left with the focus blinks for a while, then keeps its cursor lit and draws
    // nothing more; typing wakes the blink again.
    function test_cursorStopsBlinkingLit() {
        const window = createTemporaryObject(windowComponent, testCase)
        const field = window.field
        field.cursorBlinkTime = 1200
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus)
        const cursor = findChild(field, "fieldCursor")
        verify(cursor)
        verify(cursor.visible)
        tryCompare(cursor, "opacity", 0, 3000)
        tryVerify(() => !cursor.blinking, 5000)
        compare(cursor.opacity, 1)
        keyClick(Qt.Key_A)
        verify(cursor.blinking)
        field.focus = false
        tryVerify(() => !cursor.blinking)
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

    // Enter and Return act as Space does on every control that activates, once per key press.
    function test_activationKeys_data() {
        return [
            { tag: "button, Return", control: "button", key: Qt.Key_Return },
            { tag: "button, keypad Enter", control: "button", key: Qt.Key_Enter },
            { tag: "check box, Return", control: "checkBox", key: Qt.Key_Return },
            { tag: "check box, Space", control: "checkBox", key: Qt.Key_Space },
            { tag: "switch, keypad Enter", control: "toggle", key: Qt.Key_Enter },
            { tag: "icon button, Return", control: "iconButton", key: Qt.Key_Return },
            { tag: "list item, Return", control: "listItem", key: Qt.Key_Return },
            { tag: "list item, Space", control: "listItem", key: Qt.Key_Space },
        ]
    }

    function test_activationKeys(data) {
        const controls = createTemporaryObject(controlsComponent, testCase.parent)
        const control = controls[data.control]
        clicks.target = control
        clicks.clear()
        const checked = control.checked
        control.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        compare(clicks.count, 1)
        compare(control.checked, control.checkable ? !checked : checked)
    }

    // The ring shows where the keyboard is, not where the mouse pressed, and a button's lies
    // outside it.
    function test_focusRingFollowsTheKeyboard_data() {
        return [
            { tag: "button", control: "button", outside: true },
            { tag: "icon button", control: "iconButton", outside: true },
            { tag: "list item", control: "listItem", outside: false },
        ]
    }

    function test_focusRingFollowsTheKeyboard(data) {
        const controls = createTemporaryObject(controlsComponent, testCase.parent)
        const control = controls[data.control]
        const ring = findChild(control, "focusRing")
        verify(ring)
        control.forceActiveFocus(Qt.MouseFocusReason)
        verify(!ring.visible)
        const other = control === controls.button ? controls.checkBox : controls.button
        other.forceActiveFocus(Qt.MouseFocusReason)
        control.forceActiveFocus(Qt.TabFocusReason)
        verify(ring.visible)
        compare(ring.width > control.width, data.outside)
        compare(ring.border.color, M3Tokens.scheme(control.Material.theme).secondary)
    }

    // Escape, Alt+Left and the mouse's back button leave a page whose bar leads back, and only
    // such a page.
    function test_backKeys_data() {
        const keys = [
            { name: "Escape", press: () => keyClick(Qt.Key_Escape) },
            { name: "Alt+Left", press: () => keyClick(Qt.Key_Left, Qt.AltModifier) },
            { name: "mouse back", inWindow: true,
              press: host => mouseClick(host.contentItem, 200, 300, Qt.BackButton) },
        ]
        const rows = []
        for (const key of keys) {
            for (const icon of ["arrow_back", "menu"]) {
                rows.push({ tag: key.name + ", " + icon, press: key.press, icon: icon,
                            inWindow: key.inWindow === true, leaves: icon === "arrow_back" ? 1 : 0 })
            }
        }
        return rows
    }

    function test_backKeys(data) {
        const host = data.inWindow ? createTemporaryObject(windowComponent, testCase)
                                   : createTemporaryObject(controlsComponent, testCase.parent)
        host.appBar.navigationIconName = data.icon
        backs.target = host.appBar
        backs.clear()
        // Shortcuts answer in the active window only.
        const window = data.inWindow ? host : testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active)
        host.button.forceActiveFocus()
        data.press(host)
        compare(backs.count, data.leaves)
    }

    function test_focusedItemScrollsIntoView() {
        const window = createTemporaryObject(scrollingComponent, testCase)
        compare(window.view.contentY, 0)
        window.last.forceActiveFocus(Qt.TabFocusReason)
        tryVerify(() => {
            const place = window.last.mapToItem(window.view, 0, 0)
            return place.y >= 0 && place.y + window.last.height <= window.view.height
        }, 3000)
        verify(window.view.contentY > 0)
    }
}
