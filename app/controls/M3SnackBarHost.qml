import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Where a view's short messages appear: one snack bar at a time on `inverseSurface`, at the
// bottom centre of the host, which fills the page or window, the ones that follow waiting in line. A message without an
// action goes by itself after `timeout`; one with an action stays until the action or its
// close button is pressed (or `dismiss()` is called).
//
//     M3SnackBarHost { id: snackBars; anchors.fill: parent }   // last child of the page
//     ...
//     snackBars.show(qsTrId("vpn.error.no_internet"))
//     snackBars.show(message, qsTrId("vpn.action.subscribe"), () => openSubscription())
//
// To replace what is shown (a newer state supersedes it), call dismiss() before show().
Item {
    id: host

    property int timeout: 4000
    readonly property alias shownText: bar.message
    readonly property bool busy: bar.opened || queue.length > 0

    // Queues a message; `actionText` and `action` (a function) are optional.
    function show(text, actionText, action) {
        queue = queue.concat([{ text: text, actionText: actionText || "", action: action || null }])
        if (!bar.opened && !bar.visible)
            showNext()
    }

    // Closes the message shown now; the next one in line follows.
    function dismiss() {
        bar.close()
    }

    // Drops every waiting message and closes the one shown.
    function clear() {
        queue = []
        bar.close()
    }

    property var queue: []

    function showNext() {
        if (queue.length === 0)
            return
        const next = queue[0]
        queue = queue.slice(1)
        bar.message = next.text
        bar.actionText = next.actionText
        bar.action = next.action
        bar.open()
    }


    T.Popup {
        id: bar

        property string message
        property string actionText
        property var action: null

        readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

        // Placed in the host (which fills the view); shown above everything in the overlay.
        parent: host
        x: (parent.width - width) / 2
        y: parent.height - height - M3Tokens.spacing.large
        width: Math.min(parent.width - 2 * M3Tokens.spacing.large, 600)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding)
        focus: false
        closePolicy: T.Popup.NoAutoClose
        leftPadding: M3Tokens.spacing.large
        rightPadding: actionText !== "" ? M3Tokens.spacing.small : M3Tokens.spacing.large
        topPadding: M3Tokens.spacing.extraSmall
        bottomPadding: M3Tokens.spacing.extraSmall

        onClosed: host.showNext()

        Timer {
            running: bar.opened && bar.actionText === ""
            interval: host.timeout
            onTriggered: bar.close()
        }

        enter: Transition {
            ParallelAnimation {
                M3NumberAnimation { property: "opacity"; from: 0; to: 1; duration: M3Tokens.motion.fast }
                M3NumberAnimation { property: "scale"; from: 0.9; to: 1 }
            }
        }
        exit: Transition {
            M3NumberAnimation { property: "opacity"; from: 1; to: 0; duration: M3Tokens.motion.fast }
        }

        background: Rectangle {
            implicitHeight: 48
            radius: M3Tokens.shape.extraSmall
            color: bar.colors.inverseSurface
        }

        contentItem: RowLayout {
            spacing: M3Tokens.spacing.small

            M3Label {
                objectName: "snackBarText"
                Layout.fillWidth: true
                Layout.minimumHeight: 40
                text: bar.message
                color: bar.colors.inverseOnSurface
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.AlertMessage
            }
            M3Button {
                objectName: "snackBarAction"
                visible: bar.actionText !== ""
                variant: M3Button.Text
                text: bar.actionText
                // Text buttons read the primary role; on the inverse surface that is inversePrimary.
                Material.theme: bar.colors.isDark ? Material.Light : Material.Dark
                onClicked: {
                    const action = bar.action
                    bar.close()
                    if (action)
                        action()
                }
            }
            M3IconButton {
                objectName: "snackBarClose"
                visible: bar.actionText !== ""
                iconName: "close"
                toolTip: qsTrId("common.dismiss")
                iconColor: bar.colors.inverseOnSurface
                onClicked: bar.close()
            }
        }
    }
}
