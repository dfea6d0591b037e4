import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The servers screen: the status card with the user's traffic, then one card per server.
// Picks a server, connects and disconnects on it; leaving through the back button hands the
// choice to the opener (closedWithResult).
Page {
    id: page
    objectName: "serversScreen"

    // The opener's selected server (invalid for none) and running flag.
    property serverView selectedServer
    property bool vpnRunning: false
    // Where "Upgrade" and a refusal a plan lifts lead; tests put a page of their own here.
    property url subscriptionPage: AppRoutes.subscription
    // The controller, for tests that wait on its sequences.
    readonly property alias controller: controller

    // Only when the user leaves through the back button: {selectedServer, vpnRunning,
    // serverChanged}.
    signal closedWithResult(var result)

    // Progress through the status card's 2 s pulse; runs only while the page shows.
    property real pulse: 0
    NumberAnimation on pulse {
        from: 0
        to: 1
        duration: 2000
        loops: Animation.Infinite
        running: page.visible
    }

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    function leave() {
        const stack = page.StackView.view
        page.closedWithResult(controller.result())
        if (stack && stack.currentItem === page)
            stack.pop()
    }

    function openSubscription() {
        const stack = page.StackView.view
        if (stack)
            stack.push(page.subscriptionPage)
    }

    ServersScreenController {
        id: controller
        state: SharedState
        inputServer: page.selectedServer
        inputRunning: page.vpnRunning

        onMessageRequested: text => snackBars.show(text)
        onSubscriptionRequested: message => {
            // The window's host: the sentence stays readable over the subscription screen.
            const host = page.ApplicationWindow.window ? page.ApplicationWindow.window.snackBars
                                                       : null
            if (message !== "")
                (host || snackBars).show(message)
            page.openSubscription()
        }
    }
    Component.onCompleted: controller.start()

    header: M3TopAppBar {
        title: qsTrId("servers.title")
        navigationIconName: "arrow_back"
        navigationToolTip: qsTrId("servers.back")
        scrolledUnder: !list.atYBeginning
        onNavigationTriggered: page.leave()

        M3IconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: qsTrId("servers.refresh")
            enabled: !controller.loading
            onClicked: controller.reload()
        }
    }

    background: Rectangle {
        color: page.colors.surface
    }

    M3LoadingView {
        objectName: "serversLoading"
        anchors.fill: parent
        visible: controller.loading
    }

    ListView {
        id: list
        objectName: "serverList"
        anchors.fill: parent
        visible: !controller.loading
        topMargin: M3Tokens.spacing.small
        bottomMargin: M3Tokens.spacing.huge * 3
        spacing: M3Tokens.spacing.medium
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: controller.servers

        // Pulling the list down past the status card reloads it.
        onDragEnded: if (verticalOvershoot < -72) controller.reload()

        header: Item {
            width: list.width
            height: statusCard.implicitHeight + M3Tokens.spacing.medium

            HomeStatusCard {
                id: statusCard
                objectName: "serversStatusCard"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: M3Tokens.spacing.large
                anchors.rightMargin: M3Tokens.spacing.large
                pulse: page.pulse
                running: controller.vpnRunning
                bytesUsed: controller.trafficUsed
                byteLimit: controller.trafficLimit
                user: controller.user
                onToggleRequested: controller.toggle()
            }
        }

        delegate: Item {
            required property int index
            required property var model
            readonly property var serverId: model.id

            width: list.width
            height: card.implicitHeight

            ServerListCard {
                id: card
                objectName: "serverCard_" + parent.serverId
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: M3Tokens.spacing.large
                anchors.rightMargin: M3Tokens.spacing.large
                server: controller.serverAt(parent.index)
                selected: controller.hasSelectedServer && controller.selectedServerId === parent.serverId
                runningHere: controller.vpnRunning && selected
                busy: controller.busy && selected
                onSelectRequested: controller.select(parent.index)
                onToggleRequested: controller.toggle()
            }
        }

        // No servers: why, and a way to try again.
        footer: Item {
            width: list.width
            height: list.count === 0 ? emptyView.implicitHeight + M3Tokens.spacing.huge : 0
            visible: list.count === 0

            M3StatusView {
                id: emptyView
                objectName: "serversEmpty"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: M3Tokens.spacing.large
                error: controller.loadError !== ""
                iconName: error ? "cloud_off" : "dns"
                title: error ? qsTrId("servers.error.load_failed") : qsTrId("servers.empty")
                text: controller.loadError
                actionText: qsTrId("servers.retry")
                onActionTriggered: controller.reload()
            }
        }
    }

    M3Button {
        objectName: "upgradeButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: M3Tokens.spacing.large
        iconName: "upgrade"
        text: qsTrId("servers.upgrade")
        enabled: !controller.busy
        onClicked: page.openSubscription()
    }

    M3SnackBarHost {
        id: snackBars
        objectName: "serversSnackBars"
        anchors.fill: parent
    }
}
