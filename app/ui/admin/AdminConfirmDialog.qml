import QtQuick
import QtQuick.Templates as T
import Zuvo.App
import Zuvo.Controls

// The question a console tab asks before a change that cannot be taken back, naming the
// record. Its destructive button stays busy while the change runs, so a second press does
// nothing, and the dialog closes once the change is done. A press outside does not close it:
// the second press of a double click that opened it must not dismiss it.
M3Dialog {
    id: dialog

    required property AdminPageController controller
    readonly property AdminConfirmation confirmation: controller.confirmation

    objectName: "confirmDialog"
    title: confirmation.title
    text: confirmation.text
    dismissible: false
    closePolicy: confirmation.busy ? T.Popup.NoAutoClose : T.Popup.CloseOnEscape

    // However it closes, an answer not given is a no.
    onClosed: controller.cancelConfirmation()

    actions: [
        M3Button {
            objectName: "confirmCancel"
            variant: M3Button.Text
            text: qsTrId("common.cancel")
            enabled: !dialog.confirmation.busy
            onClicked: dialog.reject()
        },
        M3Button {
            objectName: "confirmAccept"
            variant: M3Button.Filled
            destructive: true
            text: dialog.confirmation.acceptText
            busy: dialog.confirmation.busy
            onClicked: dialog.controller.confirm()
        }
    ]

    Connections {
        target: dialog.confirmation
        function onFinished() {
            dialog.close()
        }
    }
}
