import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// Asks the backend to mail a password-reset link. Opened from the sign-in page with the e-mail
// its field holds; closes itself once the request was taken, and `sent` lets the page say so.
M3Dialog {
    id: dialog
    objectName: "passwordResetDialog"

    // The sign-in page's e-mail field, which the dialog's field starts from.
    property string signInEmail
    signal sent()

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    title: qsTrId("auth.forgot_password.title")
    text: qsTrId("auth.forgot_password.message")

    PasswordResetController {
        id: controller
        state: SharedState
        initialEmail: dialog.signInEmail
        onSent: {
            dialog.close()
            dialog.sent()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: M3Tokens.spacing.extraSmall

        M3TextField {
            id: emailField
            objectName: "resetEmailField"
            Layout.fillWidth: true
            label: qsTrId("common.email")
            leadingIconName: "mail"
            text: controller.initialEmail
            maximumLength: controller.inputMaxLength
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: controller.send(text)
        }
        M3Label {
            objectName: "resetError"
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
            objectName: "resetCancelButton"
            variant: M3Button.Text
            text: qsTrId("common.cancel")
            enabled: !controller.busy
            onClicked: dialog.close()
        },
        M3Button {
            objectName: "resetSendButton"
            variant: M3Button.Text
            text: qsTrId("auth.forgot_password.send")
            enabled: !controller.busy
            busy: controller.busy
            onClicked: controller.send(emailField.text)
        }
    ]
}
