pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 basic dialog: `surfaceContainerHigh`, radius 28, a headline, a supporting text,
// optional content (its children) and the actions at the end of its last row. A dialog that
// is not `dismissible` closes only through its actions: neither a press outside nor Escape
// closes it.
//
//     M3Dialog {
//         title: qsTrId("home.notifications.title")
//         text: qsTrId("home.notifications.message") + "."
//         actions: [
//             M3Button { variant: M3Button.Text; text: qsTrId("common.cancel"); onClicked: dialog.reject() },
//             M3Button { variant: M3Button.Text; text: qsTrId("home.notifications.open_settings"); onClicked: dialog.accept() }
//         ]
//     }
T.Dialog {
    id: dialog

    property string text
    property bool dismissible: true
    // The action buttons, in reading order; usually M3Buttons of the Text variant.
    property alias actions: actionRow.data
    default property alias content: contentColumn.data

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: dismissible ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
                             : T.Popup.NoAutoClose
    width: parent ? Math.min(560, Math.max(280, parent.width - 2 * 48)) : 320
    padding: M3Tokens.spacing.extraLarge
    topPadding: M3Tokens.spacing.extraLarge
    bottomPadding: M3Tokens.spacing.extraLarge
    implicitHeight: Math.min(parent ? parent.height - 2 * 48 : 480,
                             implicitContentHeight + topPadding + bottomPadding)

    Material.foreground: colors.contentOnSurface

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
            visible: dialog.title !== ""
            text: dialog.title
            font: M3Tokens.type.headlineSmall
            color: dialog.colors.contentOnSurface
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
        }
        M3Label {
            Layout.fillWidth: true
            visible: dialog.text !== ""
            text: dialog.text
            color: dialog.colors.contentOnSurfaceVariant
            wrapMode: Text.Wrap
        }
        // Takes what the window leaves once title and actions are placed: content taller than
        // that goes in a Flickable with Layout.fillHeight, which then scrolls.
        ColumnLayout {
            id: contentColumn
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: M3Tokens.spacing.large
            visible: children.length > 0
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: M3Tokens.spacing.small
            spacing: M3Tokens.spacing.small
            visible: children.length > 0
        }
    }
}
