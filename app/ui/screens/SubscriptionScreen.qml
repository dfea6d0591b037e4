import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The plans the service sells, the user's own marked, and a purchase through the payment
// page in the browser. The screen waits for the payment to be confirmed and then closes.
Page {
    id: page
    objectName: "subscriptionScreen"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property AuthProvider auth: SharedState.authProvider
    readonly property bool signedIn: auth.isAuthenticated
    readonly property bool hasPage: StackView.view !== null && StackView.index > 0

    // Closes this page, and anything opened over it.
    function close() {
        if (hasPage)
            StackView.view.pop(StackView.view.get(StackView.index - 1))
    }

    header: M3TopAppBar {
        title: qsTrId("subscription.title")
        navigationIconName: page.hasPage ? "arrow_back" : ""
        navigationToolTip: qsTrId("subscription.back")
        scrolledUnder: planList.visible && planList.contentY > -planList.topMargin
        onNavigationTriggered: page.close()
    }

    SubscriptionScreenController {
        id: controller
        objectName: "subscriptionController"
        state: SharedState
        onMessage: text => snackBars.show(text)
        onActivated: text => {
            // The page closes at once; the window's host keeps the message on screen.
            page.ApplicationWindow.window.snackBars.show(text)
            page.close()
        }
    }

    Component.onCompleted: controller.loadPlans()

    M3StatusView {
        objectName: "signedOutView"
        anchors.fill: parent
        visible: !page.signedIn
        iconName: "lock"
        text: qsTrId("subscription.login_required")
        actionText: qsTrId("subscription.go_to_sign_in")
        onActionTriggered: page.StackView.view.push(AppRoutes.signIn)
    }

    M3LoadingView {
        objectName: "plansLoading"
        anchors.fill: parent
        opacity: page.signedIn && controller.loading ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
    }

    M3StatusView {
        objectName: "plansError"
        anchors.fill: parent
        opacity: page.signedIn && !controller.loading && controller.plans.length === 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
        error: true
        iconName: "cloud_off"
        text: controller.loadError
        // Stays English in every language.
        actionText: "Try again"
        onActionTriggered: controller.loadPlans()
    }

    ListView {
        id: planList
        objectName: "planList"
        anchors.fill: parent
        opacity: page.signedIn && !controller.loading && controller.plans.length > 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
        topMargin: M3Tokens.spacing.large
        bottomMargin: M3Tokens.spacing.extraLarge
        spacing: M3Tokens.spacing.medium
        model: controller.plans
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property real columnWidth: Math.min(width - 2 * M3Tokens.spacing.large, 560)

        header: Item {
            width: planList.width
            height: waiting.shown ? waiting.implicitHeight + M3Tokens.spacing.medium : 0
            Behavior on height {
                M3NumberAnimation {}
            }
            clip: true

            M3Card {
                id: waiting
                objectName: "checkoutWaiting"
                readonly property bool shown: controller.checkoutBusy && controller.pollCount > 0
                width: planList.columnWidth
                anchors.horizontalCenter: parent.horizontalCenter
                opacity: shown ? 1 : 0
                Behavior on opacity {
                    M3NumberAnimation {}
                }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: M3Tokens.spacing.medium
                    RowLayout {
                        spacing: M3Tokens.spacing.medium
                        M3Icon {
                            name: "open_in_browser"
                            color: page.colors.primary
                        }
                        M3Label {
                            Layout.fillWidth: true
                            text: qsTrId("subscription.checkout.waiting")
                            wrapMode: Text.Wrap
                        }
                    }
                    M3ProgressBar {
                        Layout.fillWidth: true
                        indeterminate: true
                        visible: waiting.shown
                    }
                }
            }
        }

        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            readonly property var plan: modelData

            width: planList.width
            height: card.implicitHeight

            M3Card {
                id: card
                objectName: "planCard" + slot.index
                width: planList.columnWidth
                anchors.horizontalCenter: parent.horizontalCenter
                variant: M3Card.Outlined
                // The user's own plan stands out.
                selected: slot.plan.current

                ColumnLayout {
                    anchors.fill: parent
                    spacing: M3Tokens.spacing.small

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: M3Tokens.spacing.medium
                        M3Label {
                            objectName: "planName"
                            Layout.fillWidth: true
                            text: slot.plan.name
                            font: M3Tokens.type.titleLarge
                            elide: Text.ElideRight
                        }
                        M3Label {
                            objectName: "planPrice"
                            text: slot.plan.free
                                  ? qsTrId("subscription.plan.free")
                                  // The service sells in dollars.
                                  : "$" + AppLocalizations.format.amount(slot.plan.priceCents)
                                    + " / " + slot.plan.interval
                            font: M3Tokens.type.titleMedium
                            color: page.colors.primary
                        }
                    }
                    M3Label {
                        objectName: "planDescription"
                        Layout.fillWidth: true
                        text: slot.plan.free ? qsTrId("subscription.plan.free_tier")
                                             : qsTrId("subscription.plan.premium")
                        color: page.colors.contentOnSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        id: activeUntil
                        objectName: "planActiveUntil"
                        readonly property bool shown: slot.plan.activeUntil !== undefined
                        Layout.fillWidth: true
                        visible: shown
                        spacing: M3Tokens.spacing.small
                        M3Icon {
                            name: "event_available"
                            size: 18
                            color: page.colors.primary
                        }
                        M3Label {
                            objectName: "planActiveUntilText"
                            Layout.fillWidth: true
                            // Not the row's visibility: that is false while the list fades in.
                            text: activeUntil.shown
                                  ? qsTrId("subscription.plan.active_until")
                                    .arg(AppLocalizations.format.date(slot.plan.activeUntil))
                                  : ""
                            font: M3Tokens.type.labelLarge
                        }
                    }
                    M3Button {
                        objectName: "planButton"
                        Layout.alignment: Qt.AlignRight
                        Layout.topMargin: M3Tokens.spacing.small
                        readonly property PlanButtonPresenter presenter: PlanButtonPresenter {
                            plan: slot.plan
                            checkoutBusy: controller.checkoutBusy
                            checkoutPriceId: controller.checkoutPriceId
                        }
                        variant: presenter.filled ? M3Button.Filled : M3Button.Tonal
                        iconName: presenter.iconName
                        text: presenter.text
                        busy: presenter.buying
                        enabled: presenter.enabled
                        onClicked: controller.startCheckout(slot.plan.priceId)
                    }
                }
            }
        }
    }

    M3SnackBarHost {
        id: snackBars
        objectName: "pageSnackBars"
        anchors.fill: parent
    }
}
