import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The big power button of the home shell. Tapping it connects to the selected server (after
// the internet and access checks) or disconnects; while the connection changes two rings of
// dots turn around it, it breathes, and it ignores taps.
Item {
    id: widget

    // The signed-in user, or null for a guest.
    property var user: null
    // Where its messages appear: the window's host unless the page hands its own.
    property Item snackBars: ApplicationWindow.window ? ApplicationWindow.window.snackBars : null
    // The page a "Subscribe" action opens; tests put a page of their own in its place.
    property url subscriptionPage: AppRoutes.subscription

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    // One turn of the rings, 0 to 1, repeating every 1400 ms while busy.
    property real phase: 0

    implicitWidth: rings.implicitWidth
    implicitHeight: rings.implicitHeight

    function showMessage(text) {
        if (!snackBars)
            return
        snackBars.dismiss()
        snackBars.show(text)
    }

    function offerSubscription(message) {
        if (!snackBars)
            return
        // Taken now: the action may run after this view is gone.
        const stack = PageStack.of(widget)
        const page = subscriptionPage
        snackBars.dismiss()
        snackBars.show(message, qsTrId("vpn.action.subscribe"), () => {
            if (stack)
                stack.push(page)
        })
    }

    PowerButtonController {
        id: controller
        state: SharedState
        user: widget.user
        onMessageRequested: text => widget.showMessage(text)
        onSubscriptionOffered: message => widget.offerSubscription(message)
    }

    NumberAnimation on phase {
        objectName: "powerPulse"
        from: 0
        to: 1
        duration: 1400
        loops: Animation.Infinite
        running: controller.busy && widget.visible
    }

    TwoLayerDotsPainter {
        id: rings
        objectName: "powerRings"
        anchors.centerIn: parent
        phase: widget.phase
        outerColor: M3Tokens.toneColor(StatusTone.Tone.primary, widget.Material.theme)
        innerColor: M3Tokens.toneColor(controller.innerRingTone, widget.Material.theme)
        opacity: controller.busy ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
    }

    PowerCircle {
        id: circle
        objectName: "powerCircle"
        anchors.centerIn: parent
        tone: controller.circleTone
        busy: controller.busy
        connected: controller.connected
        scale: controller.busy ? 1 + 0.025 * Math.sin(2 * Math.PI * widget.phase) : 1
        onTapped: controller.tap()
    }
}
