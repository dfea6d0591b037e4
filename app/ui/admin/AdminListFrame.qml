import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The body every console tab shares: its tool row (the children), the thin progress bar of a
// load, the list with the loading, empty and error states in its place, and the pager. The
// tab's messages appear in its own snack bar: a failed change, and a failed load while the
// entries shown before stay (with a retry).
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
    readonly property int contentWidth: Math.min(width, 880)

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
            Layout.topMargin: M3Tokens.spacing.large
            Layout.bottomMargin: M3Tokens.spacing.medium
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
                spacing: M3Tokens.spacing.small
                topMargin: M3Tokens.spacing.medium
                bottomMargin: M3Tokens.spacing.medium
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
                iconName: "cloud_off"
                text: frame.controller.loadError
                actionText: qsTrId("root.try_again")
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
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: M3Tokens.spacing.small
            active: frame.paged
            visible: active
            sourceComponent: AdminPager {
                controller: frame.controller
            }
        }
    }

    M3SnackBarHost {
        id: snackBars
        objectName: "snackBars"
        anchors.fill: parent
    }

    Connections {
        target: frame.controller
        function onActionFailed(message) {
            snackBars.show(message)
        }
        function onLoadFailed(message) {
            if (!frame.empty)
                snackBars.show(message, qsTrId("root.try_again"), () => frame.controller.reload())
        }
    }
}
