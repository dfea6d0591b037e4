import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The per-application tunnelling choice as one platform's settings view shows it: the mode,
// the picker with the path it returned, the chosen applications and "OK". The platform's view
// gives the title, the texts that name its kind of program and the picker's filter.
Page {
    id: view

    required property int platform
    required property string allowDescription
    required property string disallowDescription
    required property string pathHint
    // The picker's name filters; empty offers every file.
    property var pickerNameFilters: []

    // The settings screen closes: after a save, or when the user goes back.
    signal closeRequested()

    readonly property PerAppTunnellingController controller: PerAppTunnellingController {
        platform: view.platform
        onMessageRequested: text => snackBars.show(text)
        onSaved: message => {
            // The view closes now; the window's host keeps the message on screen.
            view.ApplicationWindow.window.snackBars.show(message)
            view.closeRequested()
        }
    }
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    Component.onCompleted: controller.load()

    header: M3TopAppBar {
        title: view.title
        navigationIconName: "arrow_back"
        navigationToolTip: qsTrId("settings.back")
        onNavigationTriggered: view.closeRequested()
    }

    footer: Pane {
        visible: !view.controller.loading
        padding: M3Tokens.spacing.large
        topPadding: M3Tokens.spacing.medium
        background: Rectangle {
            color: view.colors.surfaceContainer
        }

        M3Button {
            objectName: "saveButton"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 48
            text: qsTrId("common.ok")
            busy: view.controller.saving
            onClicked: view.controller.save()
        }
    }

    M3LoadingView {
        objectName: "settingsLoading"
        anchors.fill: parent
        visible: view.controller.loading
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: M3Tokens.spacing.large
        spacing: M3Tokens.spacing.medium
        visible: opacity > 0
        opacity: view.controller.loading ? 0 : 1
        Behavior on opacity {
            M3NumberAnimation {}
        }

        M3Card {
            Layout.fillWidth: true
            padding: M3Tokens.spacing.small

            ColumnLayout {
                anchors.fill: parent
                spacing: M3Tokens.spacing.extraSmall

                M3ChoiceItem {
                    objectName: "allowChoice"
                    Layout.fillWidth: true
                    text: qsTrId("settings.mode.allow")
                    supportingText: view.allowDescription
                    checked: view.controller.mode === "allow"
                    onClicked: view.controller.mode = "allow"
                }
                M3ChoiceItem {
                    objectName: "disallowChoice"
                    Layout.fillWidth: true
                    text: qsTrId("settings.mode.disallow")
                    supportingText: view.disallowDescription
                    checked: view.controller.mode === "disallow"
                    onClicked: view.controller.mode = "disallow"
                }
            }
        }

        M3Card {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent
                spacing: M3Tokens.spacing.medium

                M3TextField {
                    objectName: "pathField"
                    Layout.fillWidth: true
                    readOnly: true
                    label: qsTrId("settings.executable_path")
                    placeholderText: view.pathHint
                    text: view.controller.pickedPath
                }
                M3Button {
                    objectName: "browseButton"
                    variant: M3Button.Tonal
                    iconName: "folder_open"
                    text: qsTrId("settings.browse")
                    onClicked: picker.open()
                }
            }
        }

        M3Card {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0

            M3StatusView {
                objectName: "noApps"
                anchors.fill: parent
                visible: appList.count === 0
                iconName: "apps"
                text: qsTrId("settings.no_apps")
            }

            ListView {
                id: appList
                objectName: "appList"
                anchors.fill: parent
                anchors.topMargin: M3Tokens.spacing.small
                anchors.bottomMargin: M3Tokens.spacing.small
                clip: true
                model: view.controller.selectedApps
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                delegate: M3ListItem {
                    id: appRow
                    required property string name
                    required property string path

                    width: ListView.view.width
                    text: name
                    supportingText: path
                    leadingIconName: "apps"
                    trailing: M3IconButton {
                        objectName: "removeApp"
                        iconName: "delete"
                        toolTip: qsTrId("settings.remove")
                        onClicked: view.controller.removePath(appRow.path)
                    }
                }

                add: Transition {
                    M3NumberAnimation { property: "opacity"; from: 0; to: 1 }
                }
                remove: Transition {
                    M3NumberAnimation { property: "opacity"; to: 0; duration: M3Tokens.motion.fast }
                }
                displaced: Transition {
                    M3NumberAnimation { property: "y" }
                }
            }
        }
    }

    FileDialog {
        id: picker
        title: qsTrId("settings.select_application")
        fileMode: FileDialog.OpenFile
        nameFilters: view.pickerNameFilters
        onAccepted: view.controller.addPickedFile(selectedFile)
    }

    M3SnackBarHost {
        id: snackBars
        objectName: "pageSnackBars"
        anchors.fill: parent
    }
}
