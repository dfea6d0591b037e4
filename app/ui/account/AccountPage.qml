import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// Everything the client knows of the account: who the user is, the traffic of the account
// and of this device, the plan, the subscription dates and history. Loads when first shown
// and again on pull-to-refresh or the refresh button.
Page {
    id: page
    objectName: "accountPage"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property AuthProvider auth: SharedState.authProvider
    readonly property UserUsageProvider userUsage: SharedState.userUsageProvider
    readonly property DeviceUsageProvider deviceUsage: SharedState.deviceUsageProvider
    readonly property SubscriptionHistoryProvider history: SharedState.subscriptionHistoryProvider
    readonly property var user: auth.user
    readonly property bool hasUser: auth.hasUser
    readonly property string na: qsTrId("common.na")
    readonly property bool hasPage: StackView.view !== null && StackView.index > 0

    header: M3TopAppBar {
        title: qsTrId("common.account")
        navigationIconName: page.hasPage ? "arrow_back" : ""
        navigationToolTip: qsTrId("account.back")
        scrolledUnder: scroller.contentY > 0
        onNavigationTriggered: page.StackView.view.pop()

        M3IconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: qsTrId("account.refresh")
            enabled: !controller.refreshing
            onClicked: controller.refresh()
        }
    }

    AccountPageController {
        id: controller
        objectName: "accountController"
        state: SharedState
    }

    Component.onCompleted: controller.load()

    Flickable {
        id: scroller
        objectName: "accountScroller"

        // How far the list is pulled down past its top to ask for a refresh.
        readonly property real pullThreshold: 72
        readonly property real pulled: Math.max(0, -contentY)

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * M3Tokens.spacing.large
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        onDraggingChanged: {
            if (!dragging && pulled >= pullThreshold && !controller.refreshing)
                controller.refresh()
        }

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 2 * M3Tokens.spacing.large, 720)
            x: (scroller.width - width) / 2
            y: M3Tokens.spacing.large
            spacing: M3Tokens.spacing.large

            // Header: who is signed in, and the facts that matter at a glance.
            RowLayout {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.large

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 56
                    implicitHeight: 56
                    radius: width / 2
                    color: page.colors.primaryContainer
                    M3Label {
                        anchors.centerIn: parent
                        visible: page.hasUser && page.user.name !== ""
                        text: page.user.name.charAt(0).toUpperCase()
                        font: M3Tokens.type.headlineSmall
                        color: page.colors.contentOnPrimaryContainer
                    }
                    M3Icon {
                        anchors.centerIn: parent
                        visible: !page.hasUser || page.user.name === ""
                        name: "person"
                        size: 32
                        color: page.colors.contentOnPrimaryContainer
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: M3Tokens.spacing.extraSmall
                    M3Label {
                        objectName: "headerName"
                        Layout.fillWidth: true
                        text: page.hasUser ? page.user.name : qsTrId("common.account")
                        font: M3Tokens.type.headlineSmall
                        elide: Text.ElideRight
                    }
                    M3Label {
                        objectName: "headerEmail"
                        Layout.fillWidth: true
                        text: page.hasUser ? page.user.email : qsTrId("account.no_email")
                        color: page.colors.contentOnSurfaceVariant
                        elide: Text.ElideRight
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.topMargin: M3Tokens.spacing.small
                        spacing: M3Tokens.spacing.small
                        M3Chip {
                            objectName: "subscriptionChip"
                            iconName: "verified"
                            emphasized: page.user.subscription === "active"
                            text: page.hasUser && page.user.subscription !== undefined
                                  ? page.user.subscription : qsTrId("account.no_subscription")
                        }
                        M3Chip {
                            objectName: "planChip"
                            iconName: "workspace_premium"
                            text: controller.currentPlanName !== "" ? controller.currentPlanName
                                                                   : qsTrId("account.no_active_plan")
                        }
                        M3Chip {
                            objectName: "administratorChip"
                            visible: page.hasUser && page.user.isAdmin
                            iconName: "admin_panel_settings"
                            text: qsTrId("account.administrator")
                        }
                    }
                }
            }

            AccountSectionCard {
                objectName: "personalSection"
                iconName: "person"
                title: qsTrId("account.personal_information")

                M3Label {
                    visible: !page.hasUser
                    text: qsTrId("account.no_user_data")
                    color: page.colors.contentOnSurfaceVariant
                }
                AccountInfoRow {
                    objectName: "nameRow"
                    visible: page.hasUser
                    label: qsTrId("common.name")
                    value: page.user.name
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("common.email")
                    value: page.user.email
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("common.code")
                    value: page.user.code ?? page.na
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("account.status")
                    value: page.user.active ? qsTrId("account.status.active")
                                            : qsTrId("account.status.inactive")
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("common.subscription")
                    value: page.user.subscription ?? page.na
                }
            }

            AccountSectionCard {
                objectName: "accountUsageSection"
                iconName: "data_usage"
                title: qsTrId("account.usage")

                M3CircularProgress {
                    objectName: "accountUsageLoading"
                    Layout.alignment: Qt.AlignHCenter
                    visible: controller.userUsageSection === AccountPageController.Loading
                    size: 32
                }
                M3Label {
                    objectName: "accountUsageError"
                    Layout.fillWidth: true
                    visible: controller.userUsageSection === AccountPageController.Failed
                    text: page.userUsage.errorMessage
                    color: page.colors.error
                    wrapMode: Text.Wrap
                }
                GridLayout {
                    Layout.fillWidth: true
                    visible: controller.userUsageSection === AccountPageController.Ready
                    columns: width >= 560 ? 4 : 2
                    columnSpacing: M3Tokens.spacing.small
                    rowSpacing: M3Tokens.spacing.small
                    AccountUsageTile {
                        objectName: "accountDownload"
                        iconName: "download"
                        label: qsTrId("common.download")
                        value: AppLocalizations.format.bytes(page.userUsage.downloadBytes,
                                                             LocalizedFormat.GB)
                    }
                    AccountUsageTile {
                        objectName: "accountUpload"
                        iconName: "upload"
                        label: qsTrId("common.upload")
                        value: AppLocalizations.format.bytes(page.userUsage.uploadBytes,
                                                             LocalizedFormat.GB)
                    }
                    AccountUsageTile {
                        objectName: "accountDevices"
                        iconName: "devices"
                        label: qsTrId("account.devices_count")
                        value: AppLocalizations.format.number(page.userUsage.devicesCount)
                    }
                    AccountUsageTile {
                        objectName: "accountTotal"
                        iconName: "swap_vert"
                        label: qsTrId("common.total_traffic")
                        value: AppLocalizations.format.bytes(page.userUsage.downloadBytes
                                                             + page.userUsage.uploadBytes,
                                                             LocalizedFormat.GB)
                    }
                }
            }

            AccountSectionCard {
                objectName: "deviceUsageSection"
                iconName: "computer"
                title: qsTrId("account.device_usage")

                M3CircularProgress {
                    objectName: "deviceUsageLoading"
                    Layout.alignment: Qt.AlignHCenter
                    visible: controller.deviceUsageSection === AccountPageController.Loading
                    size: 32
                }
                M3Label {
                    objectName: "deviceUsageError"
                    Layout.fillWidth: true
                    visible: controller.deviceUsageSection === AccountPageController.Failed
                    text: page.deviceUsage.errorMessage
                    color: page.colors.error
                    wrapMode: Text.Wrap
                }
                GridLayout {
                    Layout.fillWidth: true
                    visible: controller.deviceUsageSection === AccountPageController.Ready
                    columns: width >= 560 ? 3 : 2
                    columnSpacing: M3Tokens.spacing.small
                    rowSpacing: M3Tokens.spacing.small
                    AccountUsageTile {
                        objectName: "deviceDownload"
                        iconName: "download"
                        label: qsTrId("common.download")
                        value: AppLocalizations.format.bytes(page.deviceUsage.downloadBytes)
                    }
                    AccountUsageTile {
                        objectName: "deviceUpload"
                        iconName: "upload"
                        label: qsTrId("common.upload")
                        value: AppLocalizations.format.bytes(page.deviceUsage.uploadBytes)
                    }
                    AccountUsageTile {
                        objectName: "deviceTotal"
                        iconName: "swap_vert"
                        label: qsTrId("common.total_traffic")
                        value: AppLocalizations.format.bytes(page.deviceUsage.downloadBytes
                                                             + page.deviceUsage.uploadBytes)
                    }
                }
            }

            AccountSectionCard {
                objectName: "planSection"
                iconName: "workspace_premium"
                title: qsTrId("account.current_plan")

                AccountInfoRow {
                    objectName: "planRow"
                    label: qsTrId("common.plan")
                    value: controller.planName
                }
                AccountInfoRow {
                    objectName: "intervalRow"
                    label: qsTrId("common.interval")
                    value: controller.planInterval
                }
                AccountInfoRow {
                    objectName: "trafficLimitRow"
                    label: qsTrId("common.traffic_limit")
                    value: controller.planTrafficLimit
                }
                AccountInfoRow {
                    label: qsTrId("common.subscription")
                    value: page.hasUser ? page.user.subscription ?? page.na : page.na
                }
                M3Button {
                    objectName: "upgradeButton"
                    Layout.fillWidth: true
                    Layout.topMargin: M3Tokens.spacing.small
                    iconName: "upgrade"
                    text: controller.loadingPlans ? qsTrId("account.loading_plans")
                                                  : qsTrId("account.upgrade_plan")
                    enabled: !controller.loadingPlans
                    onClicked: page.StackView.view.push(AppRoutes.subscription)
                }
                M3Label {
                    objectName: "plansError"
                    Layout.fillWidth: true
                    visible: controller.plansError !== ""
                    text: controller.plansError
                    color: page.colors.error
                    wrapMode: Text.Wrap
                }
            }

            AccountSectionCard {
                objectName: "datesSection"
                iconName: "event"
                title: qsTrId("account.subscription_dates")

                M3Label {
                    visible: !page.hasUser
                    text: qsTrId("account.no_subscription_data")
                    color: page.colors.contentOnSurfaceVariant
                }
                AccountInfoRow {
                    objectName: "startedAtRow"
                    visible: page.hasUser
                    label: qsTrId("account.started_at")
                    value: controller.subscriptionDates.startedAt ?? ""
                }
                AccountInfoRow {
                    objectName: "endsAtRow"
                    visible: page.hasUser
                    label: qsTrId("account.ends_at")
                    value: controller.subscriptionDates.endsAt ?? ""
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("account.renewed_at")
                    value: controller.subscriptionDates.renewedAt ?? ""
                }
                AccountInfoRow {
                    visible: page.hasUser
                    label: qsTrId("account.canceled_at")
                    value: controller.subscriptionDates.canceledAt ?? ""
                }
            }

            AccountSectionCard {
                objectName: "historySection"
                iconName: "history"
                title: qsTrId("account.subscription_history")

                M3CircularProgress {
                    objectName: "historyLoading"
                    Layout.alignment: Qt.AlignHCenter
                    visible: controller.historySection === AccountPageController.Loading
                    size: 32
                }
                M3Label {
                    objectName: "historyError"
                    Layout.fillWidth: true
                    visible: controller.historySection === AccountPageController.Failed
                    text: page.history.errorMessage
                    color: page.colors.error
                    wrapMode: Text.Wrap
                }
                M3Label {
                    objectName: "historyEmpty"
                    visible: controller.historySection === AccountPageController.Empty
                    text: qsTrId("account.no_subscription_history")
                    color: page.colors.contentOnSurfaceVariant
                }
                Repeater {
                    model: controller.historySection === AccountPageController.Ready
                           ? controller.historyEntries : []

                    delegate: Rectangle {
                        id: entry
                        required property var modelData
                        required property int index

                        objectName: "historyEntry" + index
                        Layout.fillWidth: true
                        implicitHeight: entryColumn.implicitHeight + 2 * M3Tokens.spacing.medium
                        radius: M3Tokens.shape.small
                        color: "transparent"
                        border.width: 1
                        border.color: page.colors.outlineVariant

                        ColumnLayout {
                            id: entryColumn
                            anchors.fill: parent
                            anchors.margins: M3Tokens.spacing.medium
                            spacing: M3Tokens.spacing.extraSmall

                            M3Label {
                                objectName: "entryHeading"
                                Layout.fillWidth: true
                                Layout.bottomMargin: M3Tokens.spacing.extraSmall
                                text: entry.modelData.planName
                                font: M3Tokens.type.titleSmall
                                elide: Text.ElideRight
                            }
                            AccountInfoRow {
                                label: qsTrId("account.status")
                                value: entry.modelData.status
                            }
                            AccountInfoRow {
                                label: qsTrId("account.started_at")
                                value: entry.modelData.startedAt
                            }
                            AccountInfoRow {
                                label: qsTrId("account.ends_at")
                                value: entry.modelData.endsAt
                            }
                            AccountInfoRow {
                                objectName: "entryPrice"
                                label: qsTrId("account.price")
                                value: entry.modelData.price
                            }
                            AccountInfoRow {
                                label: qsTrId("common.traffic_limit")
                                value: entry.modelData.trafficLimit
                            }
                            AccountInfoRow {
                                visible: entry.modelData.notes !== ""
                                label: qsTrId("common.notes")
                                value: entry.modelData.notes
                            }
                        }
                    }
                }
            }
        }
    }

    // Pulled past its top, the list shows how far is left to ask for a refresh.
    M3CircularProgress {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (Math.min(scroller.pulled, scroller.pullThreshold) - size) / 2
        visible: scroller.pulled > 0 && !controller.refreshing
        size: 32
        strokeWidth: 3
        indeterminate: false
        value: Math.min(1, scroller.pulled / scroller.pullThreshold)
    }

    M3ProgressBar {
        objectName: "refreshIndicator"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: controller.refreshing
        indeterminate: true
    }
}
