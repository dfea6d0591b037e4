import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material

// What a view shows in place of its content when there is nothing to show or it failed: an
// icon, a title, a sentence and an optional action (a retry), centred.
//
//     M3StatusView {
//         visible: controller.status === ServersController.Failed
//         error: true
//         iconName: "cloud_off"
//         text: controller.errorMessage
//         actionText: qsTrId("root.try_again")
//         onActionTriggered: controller.reload()
//     }
Item {
    id: status

    property string iconName: error ? "error_outline" : "inbox"
    property string title
    property string text
    property string actionText
    // False disables the action, e.g. while the retry it starts still runs.
    property bool actionEnabled: true
    // A failure: the icon takes the error colour and the action is a filled button.
    property bool error: false

    signal actionTriggered()

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: column.implicitWidth + 2 * M3Tokens.spacing.extraLarge
    implicitHeight: column.implicitHeight + 2 * M3Tokens.spacing.extraLarge

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * M3Tokens.spacing.extraLarge, 420)
        spacing: M3Tokens.spacing.medium

        M3Icon {
            Layout.alignment: Qt.AlignHCenter
            name: status.iconName
            size: 48
            color: status.error ? status.colors.error : status.colors.contentOnSurfaceVariant
        }
        M3Label {
            Layout.fillWidth: true
            visible: status.title !== ""
            text: status.title
            font: M3Tokens.type.titleMedium
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        M3Label {
            objectName: "statusText"
            Layout.fillWidth: true
            visible: status.text !== ""
            text: status.text
            color: status.colors.contentOnSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        M3Button {
            objectName: "statusAction"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: M3Tokens.spacing.small
            visible: status.actionText !== ""
            variant: status.error ? M3Button.Filled : M3Button.Tonal
            iconName: status.error ? "refresh" : ""
            text: status.actionText
            enabled: status.actionEnabled
            onClicked: status.actionTriggered()
        }
    }
}
