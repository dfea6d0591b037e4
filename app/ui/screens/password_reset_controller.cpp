/*
 * Keeps the reset dialog's starting e-mail and sends a reset-link request once the trimmed address
 * passes the shared e-mail check.
 */
#include "ui/screens/password_reset_controller.h"

#include "ui/screens/auth_form_checks.h"

void PasswordResetController::setInitialEmail(const QString& email) {
    const QString trimmed = email.trimmed();
    // Compared after trimming, so setting the same address again with extra spaces emits no
    // change.
    if (initialEmail_ == trimmed)
        return;
    initialEmail_ = trimmed;
    emit initialEmailChanged();
}

void PasswordResetController::send(const QString& email) {
    if (busy())
        return;
    const QString address = email.trimmed();
    const QString problem = AuthFormChecks::checkEmail(address);
    if (!problem.isEmpty()) {
        setErrorMessage(problem);
        return;
    }
    sendRequest([address](AuthProvider& auth) { return auth.sendPasswordResetLink(address); });
}
