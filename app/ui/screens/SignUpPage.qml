import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The sign-up page: name, e-mail and a password typed twice. A successful sign-up replaces
// this page with the home page; what was below it stays. Checks and the sequence live in
// SignUpController.
Page {
    id: page
    objectName: "signUpPage"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    // Back to the page below, or to the sign-in page when this one is alone on the stack.
    function goBack() {
        const stack = page.StackView.view
        if (stack.depth > 1)
            stack.pop()
        else
            stack.replace(AppRoutes.signIn)
    }

    function submit() {
        controller.submit(nameField.text, emailField.text, passwordField.text,
                          confirmationField.text)
    }

    SignUpController {
        id: controller
        state: SharedState
        onSignedUp: page.StackView.view.replace(AppRoutes.home)
    }

    header: M3TopAppBar {
        title: qsTrId("auth.sign_up.title")
        navigationIconName: "arrow_back"
        navigationToolTip: qsTrId("auth.back")
        scrolledUnder: !frame.atYBeginning
        onNavigationTriggered: page.goBack()
    }

    AuthFormFrame {
        id: frame
        anchors.fill: parent
        iconName: "person_add"
        heading: qsTrId("auth.sign_up.title")
        subtitle: qsTrId("auth.sign_up.subtitle")
        errorMessage: controller.errorMessage

        M3TextField {
            id: nameField
            objectName: "nameField"
            Layout.fillWidth: true
            label: qsTrId("auth.full_name")
            leadingIconName: "person"
            errorText: controller.nameError
            maximumLength: controller.inputMaxLength
            onAccepted: emailField.forceActiveFocus()
        }
        M3TextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            label: qsTrId("common.email")
            leadingIconName: "mail"
            errorText: controller.emailError
            maximumLength: controller.inputMaxLength
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: passwordField.forceActiveFocus()
        }
        M3TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            label: qsTrId("common.password")
            leadingIconName: "lock"
            password: true
            errorText: controller.passwordError
            maximumLength: controller.inputMaxLength
            onAccepted: confirmationField.forceActiveFocus()
        }
        M3TextField {
            id: confirmationField
            objectName: "confirmationField"
            Layout.fillWidth: true
            label: qsTrId("auth.confirm_password")
            leadingIconName: "lock"
            password: true
            errorText: controller.confirmationError
            maximumLength: controller.inputMaxLength
            onAccepted: page.submit()
        }

        M3Button {
            objectName: "createAccountButton"
            Layout.fillWidth: true
            Layout.topMargin: M3Tokens.spacing.small
            text: qsTrId("auth.sign_up.action")
            enabled: !controller.busy
            busy: controller.busy
            onClicked: page.submit()
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 0

            M3Label {
                text: qsTrId("auth.have_account")
                color: page.colors.contentOnSurfaceVariant
            }
            M3Button {
                objectName: "signInLink"
                variant: M3Button.Text
                text: qsTrId("auth.sign_in.action")
                onClicked: page.StackView.view.replace(AppRoutes.signIn)
            }
        }
    }
}
