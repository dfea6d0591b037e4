pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import QtQuick.Controls.Material
import Qt.labs.folderlistmodel
import Zuvo.State
import Zuvo.Controls

// A Material 3 dialog that picks one file: the folder's path (typed paths lead there), the
// way up and home, the folders and the files that match the filters, "Cancel" and "Open".
// Used like QtQuick.Dialogs' FileDialog: `title`, `nameFilters` ("Applications (*.exe)"),
// `currentFolder`, open(), then `selectedFile` in accepted().
//
// Keyboard: Tab reaches the path, the list and the buttons; in the list the arrows move,
// Enter opens a folder or picks a file, Backspace goes up; Escape closes.
T.Dialog {
    id: dialog

    property var nameFilters: []
    property url currentFolder: LocalFiles.homeFolder()
    property url selectedFile

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property bool atRoot: String(folders.parentFolder) === ""
    readonly property bool hasChoice: list.currentIndex >= 0 && list.currentIndex < list.count
    // The path field's complaint about a typed path that leads nowhere.
    property string pathError

    // Opens a folder or picks a file, as Enter on the list does.
    function activate(index) {
        if (index < 0 || index >= folders.count)
            return
        const entry = folders.get(index, "fileUrl")
        if (folders.get(index, "fileIsDir"))
            openFolder(entry)
        else
            pick(entry)
    }

    function openFolder(folder) {
        pathError = ""
        currentFolder = folder
        list.currentIndex = -1
    }

    function pick(file) {
        selectedFile = file
        accept()
    }

    // A path typed into the field: a folder opens, a file is picked.
    function goTo(path) {
        const target = LocalFiles.urlOf(path)
        switch (LocalFiles.kindOf(target)) {
        case LocalFiles.Kind.folder:
            openFolder(target)
            list.forceActiveFocus()
            break
        case LocalFiles.Kind.file:
            pick(target)
            break
        default:
            pathError = qsTrId("filepicker.error.missing")
        }
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: T.Popup.CloseOnEscape
    width: parent ? Math.min(640, parent.width - 2 * M3Tokens.spacing.extraLarge) : 560
    height: parent ? Math.min(600, parent.height - 2 * M3Tokens.spacing.extraLarge) : 480
    padding: M3Tokens.spacing.extraLarge
    Material.foreground: colors.contentOnSurface

    onAboutToShow: {
        pathError = ""
        list.currentIndex = -1
        list.forceActiveFocus()
    }

    FolderListModel {
        id: folders
        folder: dialog.currentFolder
        nameFilters: LocalFiles.patternsOf(dialog.nameFilters)
        caseSensitive: false
        showDirsFirst: true
        showHidden: false
        showDotAndDotDot: false
        sortCaseSensitive: false
    }

    enter: Transition {
        ParallelAnimation {
            M3NumberAnimation { property: "opacity"; from: 0; to: 1; duration: M3Tokens.motion.fast }
            M3NumberAnimation { property: "scale"; from: 0.92; to: 1 }
        }
    }
    exit: Transition {
        M3NumberAnimation { property: "opacity"; from: 1; to: 0; duration: M3Tokens.motion.fast }
    }

    background: Rectangle {
        radius: M3Tokens.shape.extraLarge
        color: dialog.colors.surfaceContainerHigh
    }

    T.Overlay.modal: Rectangle {
        color: M3Tokens.withAlpha(dialog.colors.scrim, 0.32)
        Behavior on opacity {
            M3NumberAnimation {}
        }
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: ColumnLayout {
        spacing: M3Tokens.spacing.large

        M3Label {
            Layout.fillWidth: true
            text: dialog.title
            font: M3Tokens.type.headlineSmall
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.small

            M3IconButton {
                objectName: "filePickerUp"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: M3Tokens.spacing.small
                iconName: "arrow_upward"
                toolTip: qsTrId("filepicker.parent_folder")
                enabled: !dialog.atRoot
                onClicked: dialog.openFolder(folders.parentFolder)
            }
            M3IconButton {
                objectName: "filePickerHome"
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: M3Tokens.spacing.small
                iconName: "home"
                toolTip: qsTrId("filepicker.home_folder")
                onClicked: dialog.openFolder(LocalFiles.homeFolder())
            }
            M3TextField {
                id: pathField
                objectName: "filePickerPath"
                Layout.fillWidth: true
                label: qsTrId("filepicker.location")
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                errorText: dialog.pathError
                text: LocalFiles.pathOf(dialog.currentFolder)
                onTextEdited: dialog.pathError = ""
                onAccepted: dialog.goTo(text)
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: M3Tokens.shape.medium
            color: dialog.colors.surfaceContainerLow
            clip: true

            ListView {
                id: list
                objectName: "filePickerList"
                anchors.fill: parent
                anchors.topMargin: M3Tokens.spacing.small
                anchors.bottomMargin: M3Tokens.spacing.small
                model: folders
                currentIndex: -1
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                ScrollBar.vertical: ScrollBar {}

                Accessible.role: Accessible.List
                Accessible.name: dialog.title

                Keys.onReturnPressed: dialog.activate(currentIndex)
                Keys.onEnterPressed: dialog.activate(currentIndex)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace && !dialog.atRoot) {
                        event.accepted = true
                        dialog.openFolder(folders.parentFolder)
                    }
                }

                delegate: M3ListItem {
                    id: entry

                    required property int index
                    required property string fileName
                    required property bool fileIsDir
                    required property double fileSize

                    objectName: "filePickerEntry_" + fileName
                    width: ListView.view.width
                    focusPolicy: Qt.NoFocus
                    // Enter goes on to the list, which opens or picks; a row's own Enter would
                    // only choose it.
                    Keys.enabled: false
                    text: fileName
                    supportingText: fileIsDir ? qsTrId("filepicker.folder")
                                              : AppLocalizations.format.bytes(fileSize)
                    leadingIconName: fileIsDir ? "folder" : "description"
                    trailingIconName: fileIsDir ? "chevron_right" : ""
                    selected: ListView.isCurrentItem
                    onClicked: list.currentIndex = index
                    onDoubleClicked: dialog.activate(index)

                    // Where the keyboard is while the list has focus: the list gives the row
                    // its focus itself, which the row's own ring does not count as the
                    // keyboard's.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        z: 2
                        visible: entry.ListView.isCurrentItem && list.activeFocus
                        color: "transparent"
                        border.width: 3
                        border.color: dialog.colors.secondary
                    }
                }

                M3StatusView {
                    objectName: "filePickerEmpty"
                    anchors.fill: parent
                    visible: folders.status === FolderListModel.Ready && list.count === 0
                    iconName: "folder_open"
                    text: dialog.nameFilters.length > 0 ? qsTrId("filepicker.no_match")
                                                        : qsTrId("filepicker.empty")
                }
            }

            M3ProgressBar {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: folders.status === FolderListModel.Loading
                indeterminate: true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.small

            M3Label {
                Layout.fillWidth: true
                text: dialog.nameFilters.join(", ")
                color: dialog.colors.contentOnSurfaceVariant
                font: M3Tokens.type.bodySmall
                elide: Text.ElideRight
            }
            M3Button {
                objectName: "filePickerCancel"
                variant: M3Button.Text
                text: qsTrId("common.cancel")
                onClicked: dialog.reject()
            }
            M3Button {
                objectName: "filePickerOpen"
                variant: M3Button.Text
                text: qsTrId("filepicker.open")
                enabled: dialog.hasChoice
                onClicked: dialog.activate(list.currentIndex)
            }
        }
    }
}
