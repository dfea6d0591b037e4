import QtQuick
import QtQuick.Controls
import Zuvo.App
import Zuvo.Controls

// The settings screen. Its platform's view is compiled and created on first use, in the
// background; until it is there the screen shows a spinner, and an error page if it cannot be
// had.
Page {
    id: page
    objectName: "settingsPage"

    // The platform's view; a test may name another.
    property url platformPageUrl: Qt.platform.os === "windows"
                                  ? Qt.resolvedUrl("SettingsWindowsPage.qml")
                                  : Qt.resolvedUrl("SettingsLinuxPage.qml")

    readonly property Component platformPage: Qt.createComponent(platformPageUrl,
                                                                 Component.Asynchronous)
    readonly property bool failed: platformPage.status === Component.Error
                                   || platformView.status === Loader.Error

    function close() {
        if (page.StackView.view && page.StackView.status === StackView.Active)
            page.StackView.view.pop()
    }

    Loader {
        id: platformView
        objectName: "platformView"
        anchors.fill: parent
        asynchronous: true
        active: page.platformPage.status === Component.Ready
        sourceComponent: page.platformPage
    }

    Connections {
        target: platformView.item
        ignoreUnknownSignals: true
        function onCloseRequested() {
            page.close()
        }
    }

    // The screen's own page while the platform's view is not there.
    Page {
        anchors.fill: parent
        visible: platformView.status !== Loader.Ready

        header: M3TopAppBar {
            title: qsTrId("common.settings")
            navigationIconName: "arrow_back"
            navigationToolTip: qsTrId("settings.back")
            onNavigationTriggered: page.close()
        }

        M3LoadingView {
            anchors.fill: parent
            visible: !page.failed
        }

        M3StatusView {
            objectName: "settingsError"
            anchors.fill: parent
            anchors.margins: M3Tokens.spacing.large
            visible: page.failed
            error: true
            text: page.failed ? qsTrId("settings.error.open_failed")
                                .arg(page.platformPage.errorString().trim()) : ""
        }
    }
}
