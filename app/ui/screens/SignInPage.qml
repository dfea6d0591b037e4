import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The sign-in page: a "Code" tab for the access code an administrator hands out and an
// "Email" tab for e-mail and password, with the password-reset dialog. A successful sign-in
// replaces the whole navigation stack with the home page. Checks and sequences live in
// SignInController.
Page {
    id: page
    objectName: "signInPage"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    // Back to the page below, or to the home page when this one is alone on the stack.
    function goBack() {
        const stack = page.StackView.view
        if (stack.depth > 1)
            stack.pop()
        else
            stack.replace(AppRoutes.home)
    }

    function submitEmailLogin() {
        controller.submitEmailLogin(emailField.text, passwordField.text, rememberBox.checked)
    }

    SignInController {
        id: controller
        state: SharedState
        // A fresh stack: nothing leads back to the sign-in page.
        onSignedIn: page.StackView.view.replace(null, AppRoutes.home)
        onMessage: text => snackBars.show(text)
    }

    Component {
        id: passwordResetDialog
        PasswordResetDialog {
            onSent: snackBars.show(qsTrId("auth.forgot_password.sent"))
            onClosed: destroy()
        }
    }

    header: Column {
        M3TopAppBar {
            width: parent.width
            title: qsTrId("auth.sign_in.title")
            navigationIconName: "arrow_back"
            navigationToolTip: qsTrId("auth.back")
            scrolledUnder: !frame.atYBeginning
            onNavigationTriggered: page.goBack()
        }
        M3TabBar {
            id: tabs
            objectName: "signInTabs"
            width: parent.width

            M3TabButton {
                objectName: "codeTab"
                text: qsTrId("common.code")
            }
            M3TabButton {
                objectName: "emailTab"
                text: qsTrId("common.email")
            }
        }
    }

    AuthFormFrame {
        id: frame
        anchors.fill: parent
        iconName: "lock"
        // The greeting is English in every language.
        heading: "Welcome back"
        subtitle: qsTrId("auth.sign_in.subtitle")
        errorMessage: controller.errorMessage

        // Not a StackLayout: it keeps its pages at its own height and leaves a field that grew
        // an error line overlapping the next one.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(420, codeForm.implicitHeight, emailForm.implicitHeight)

            ColumnLayout {
                id: codeForm
                width: parent.width
                spacing: M3Tokens.spacing.large
                visible: tabs.currentIndex === 0
                opacity: visible ? 1 : 0
                Behavior on opacity {
                    M3NumberAnimation {}
                }

                M3TextField {
                    id: codeField
                    objectName: "codeField"
                    Layout.fillWidth: true
                    label: qsTrId("auth.access_code")
                    leadingIconName: "password"
                    errorText: controller.codeError
                    maximumLength: controller.inputMaxLength
                    inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                    validator: CapitalLettersValidator {}
                    onAccepted: controller.submitCodeLogin(text)
                }
                M3Label {
                    Layout.fillWidth: true
                    text: qsTrId("auth.code_note")
                    color: page.colors.contentOnSurfaceVariant
                    font: M3Tokens.type.bodySmall
                    wrapMode: Text.Wrap
                }
                M3Button {
                    objectName: "codeSignInButton"
                    Layout.fillWidth: true
                    text: qsTrId("auth.log_in_with_code")
                    enabled: !controller.busy
                    busy: controller.busy
                    onClicked: controller.submitCodeLogin(codeField.text)
                }
                M3Button {
                    objectName: "getKeyButton"
                    Layout.fillWidth: true
                    variant: M3Button.Outlined
                    iconName: "key"
                    text: qsTrId("auth.get_key")
                    onClicked: controller.openSupportChat()
                }
            }

            ColumnLayout {
                id: emailForm
                width: parent.width
                spacing: M3Tokens.spacing.large
                visible: tabs.currentIndex === 1
                opacity: visible ? 1 : 0
                Behavior on opacity {
                    M3NumberAnimation {}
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
                    onAccepted: page.submitEmailLogin()
                }

                // Side by side where there is room, the link under the box where there is not.
                GridLayout {
                    id: rememberRow
                    Layout.fillWidth: true
                    columns: emailForm.width >= 350 ? 2 : 1
                    columnSpacing: M3Tokens.spacing.small
                    rowSpacing: 0

                    M3CheckBox {
                        id: rememberBox
                        objectName: "rememberMeBox"
                        text: qsTrId("auth.remember_me")
                    }
                    M3Button {
                        objectName: "forgotPasswordButton"
                        Layout.alignment: rememberRow.columns === 2 ? Qt.AlignRight | Qt.AlignVCenter
                                                                    : Qt.AlignLeft
                        variant: M3Button.Text
                        text: qsTrId("auth.forgot_password.link")
                        onClicked: passwordResetDialog.createObject(page, {
                            signInEmail: emailField.text
                        }).open()
                    }
                }

                M3Button {
                    objectName: "signInButton"
                    Layout.fillWidth: true
                    text: qsTrId("auth.sign_in.action")
                    enabled: !controller.busy
                    busy: controller.busy
                    onClicked: page.submitEmailLogin()
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0

                    M3Label {
                        text: qsTrId("auth.no_account")
                        color: page.colors.contentOnSurfaceVariant
                    }
                    M3Button {
                        objectName: "signUpLink"
                        variant: M3Button.Text
                        text: qsTrId("auth.sign_up.link")
                        onClicked: page.StackView.view.push(AppRoutes.signUp)
                    }
                }
            }
        }
    }

    M3SnackBarHost {
        id: snackBars
        anchors.fill: parent
    }
}
