import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The access-code prompt that the home page offers once to a visitor without a session. Only
// its actions close it: `finished` says true after a log-in, false after "Later".
M3Dialog {
    id: dialog
    objectName: "codeLoginDialog"

    signal finished(bool loggedIn)

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    width: 320
    dismissible: false
    title: qsTrId("auth.access_code")

    CodeLoginController {
        id: controller
        state: SharedState
        onFinished: loggedIn => {
            dialog.close()
            dialog.finished(loggedIn)
        }
    }

    onOpened: codeField.forceActiveFocus()

    ColumnLayout {
        Layout.fillWidth: true
        spacing: M3Tokens.spacing.extraSmall

        M3TextField {
            id: codeField
            objectName: "dialogCodeField"
            Layout.fillWidth: true
            label: qsTrId("auth.code_dialog.enter_code")
            // An example of a code's form, the same in every language.
            placeholderText: "ABC123"
            leadingIconName: "password"
            maximumLength: controller.inputMaxLength
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            validator: CapitalLettersValidator {}
            onAccepted: controller.submit(text)
        }
        M3Label {
            objectName: "codeDialogError"
            Layout.fillWidth: true
            visible: controller.errorMessage !== ""
            text: controller.errorMessage
            color: dialog.colors.error
            font: M3Tokens.type.bodySmall
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
        }
    }

    actions: [
        M3Button {
            objectName: "dialogGetKeyButton"
            variant: M3Button.Text
            text: qsTrId("auth.get_key")
            enabled: !controller.busy
            onClicked: controller.openSupportChat()
        },
        M3Button {
            objectName: "laterButton"
            variant: M3Button.Text
            text: qsTrId("auth.code_dialog.later")
            enabled: !controller.busy
            onClicked: controller.later()
        },
        M3Button {
            objectName: "okButton"
            variant: M3Button.Text
            text: qsTrId("common.ok")
            enabled: !controller.busy
            busy: controller.busy
            onClicked: controller.submit(codeField.text)
        }
    ]
}
