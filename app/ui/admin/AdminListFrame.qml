import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The body every console tab shares: its tool row (the children), the thin progress bar of a
// load, the list with the loading, empty and error states in its place, and the pager. The
// tab's messages appear in its own snack bar, above the pager: a change made, a failed change,
// and a failed load while the entries shown before stay (with a retry, unless the session
// ended, which no retry mends). The tab's dialogs (its form and its confirmation) are made
// the first time they are needed.
Item {
    id: frame

    required property AdminPageController controller
    // One list entry; it sees the model's roles and `index`.
    property Component delegate
    property bool paged: true
    property string emptyTitle
    property string emptyIconName: "inbox"
    default property alias tools: toolRow.data

    readonly property bool empty: entries.count === 0
    // Wide windows keep rows readable: past this the content stays centred.
    readonly property int contentWidth: Math.min(width, 1600)
    readonly property string retryText: frame.controller.sessionEnded ? ""
                                                                      : qsTrId("root.try_again")

    ColumnLayout {
        width: frame.contentWidth
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        RowLayout {
            id: toolRow
            Layout.fillWidth: true
            Layout.leftMargin: M3Tokens.spacing.large
            Layout.rightMargin: M3Tokens.spacing.large
            Layout.topMargin: M3Tokens.spacing.medium
            Layout.bottomMargin: M3Tokens.spacing.small
            visible: children.length > 0
            spacing: M3Tokens.spacing.medium
        }

        // Keeps its place while idle, so the list does not move when a load starts.
        Item {
            Layout.fillWidth: true
            implicitHeight: 4

            M3ProgressBar {
                objectName: "loadProgress"
                anchors.fill: parent
                indeterminate: true
                opacity: frame.controller.loading ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    M3NumberAnimation {}
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: entries
                objectName: "entries"
                anchors.fill: parent
                clip: true
                model: frame.controller.entries
                delegate: frame.delegate
                // A new page reuses the rows of the last one instead of making them again.
                reuseItems: true
                spacing: M3Tokens.spacing.extraSmall
                topMargin: M3Tokens.spacing.small
                bottomMargin: M3Tokens.spacing.small
                boundsBehavior: Flickable.StopAtBounds
                visible: count > 0
                ScrollBar.vertical: ScrollBar {}
            }
            M3LoadingView {
                objectName: "loadingView"
                anchors.fill: parent
                visible: frame.empty && frame.controller.loading
            }
            M3StatusView {
                objectName: "errorView"
                anchors.fill: parent
                visible: frame.empty && !frame.controller.loading && frame.controller.loadError !== ""
                error: true
                iconName: frame.controller.sessionEnded ? "lock" : "cloud_off"
                text: frame.controller.loadError
                actionText: frame.retryText
                onActionTriggered: frame.controller.reload()
            }
            M3StatusView {
                objectName: "emptyView"
                anchors.fill: parent
                visible: frame.empty && !frame.controller.loading && frame.controller.loadError === ""
                iconName: frame.emptyIconName
                title: frame.emptyTitle
            }
        }

        Loader {
            id: pagerSlot
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: M3Tokens.spacing.extraSmall
            active: frame.paged
            visible: active
            sourceComponent: AdminPager {
                controller: frame.controller
            }
        }
    }

    // Above the pager, which stays usable while a message shows.
    M3SnackBarHost {
        id: snackBars
        objectName: "snackBars"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: pagerSlot.visible ? pagerSlot.height + M3Tokens.spacing.extraSmall : 0
    }

    Loader {
        id: formDialog
        active: false
        sourceComponent: AdminFormDialog {
            form: frame.controller.form
            onSubmitted: frame.controller.submitForm()
        }
    }

    Loader {
        id: confirmDialog
        active: false
        sourceComponent: AdminConfirmDialog {
            controller: frame.controller
        }
    }

    Connections {
        target: frame.controller
        function onActionFailed(message) {
            snackBars.show(message)
        }
        function onActionSucceeded(message) {
            snackBars.show(message)
        }
        function onLoadFailed(message) {
            if (!frame.empty)
                snackBars.show(message, frame.retryText, () => frame.controller.reload())
        }
        function onFormRequested() {
            formDialog.active = true
            formDialog.item.open()
        }
        function onConfirmationRequested() {
            confirmDialog.active = true
            confirmDialog.item.open()
        }
    }
}
