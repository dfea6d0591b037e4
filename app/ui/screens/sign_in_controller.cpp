/*
 * Checks the sign-in page's fields with the shared checks and keeps each result for the page. A
 * code login or e-mail sign-in is sent only when every field of its tab passes.
 */
#include "ui/screens/sign_in_controller.h"

#include "ui/screens/auth_form_checks.h"
#include "ui/widgets/support_chat_link.h"

void SignInController::submitCodeLogin(const QString& code) {
    if (busy())
        return;
    codeError_ = AuthFormChecks::checkCode(code);
    // Emitted before the early return, so a new or cleared error shows even when nothing is sent.
    emit fieldErrorsChanged();
    if (!codeError_.isEmpty())
        return;
    sendRequest([code = code.trimmed()](AuthProvider& auth) { return auth.loginByCode(code); });
}

void SignInController::submitEmailLogin(const QString& email, const QString& password,
                                        bool rememberMe) {
    if (busy())
        return;
    emailError_ = AuthFormChecks::checkEmail(email);
    passwordError_ = AuthFormChecks::checkPassword(password);
    // Both fields are checked before returning, so the e-mail and password errors show together.
    emit fieldErrorsChanged();
    if (!emailError_.isEmpty() || !passwordError_.isEmpty())
        return;
    sendRequest([email = email.trimmed(), password, rememberMe](AuthProvider& auth) {
        return auth.signin(email, password, rememberMe);
    });
}

void SignInController::openSupportChat() {
    // Unlike the code dialog, a failure to open the chat is reported to the snack bar here.
    if (!SupportChatLink::open())
        emit message(qtTrId("auth.error.telegram"));
}
