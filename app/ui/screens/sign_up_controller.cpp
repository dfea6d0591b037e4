#include "ui/screens/sign_up_controller.h"

#include "ui/screens/auth_form_checks.h"

void SignUpController::submit(const QString& name, const QString& email, const QString& password,
                              const QString& confirmation) {
    if (busy())
        return;
    nameError_ = AuthFormChecks::checkName(name);
    emailError_ = AuthFormChecks::checkEmail(email);
    passwordError_ = AuthFormChecks::checkPassword(password);
    confirmationError_ = AuthFormChecks::checkConfirmation(password, confirmation);
    emit fieldErrorsChanged();
    for (const QString* error : {&nameError_, &emailError_, &passwordError_, &confirmationError_}) {
        if (!error->isEmpty())
            return;
    }
    // The password goes as typed, as sign-in sends it: a trimmed one would be an account
    // whose password is not the one its owner types.
    sendRequest([name = name.trimmed(), email = email.trimmed(), password](AuthProvider& auth) {
        return auth.signup(name, email, password);
    });
}
