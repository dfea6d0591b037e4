/*
 * Drives the access-code dialog. `submit` sends a trimmed code login through the base form's
 * request path. `later` marks the prompt as shown and closes with false. A successful request
 * marks it the same way and closes with true.
 */
#include "ui/screens/code_login_controller.h"

#include "ui/widgets/support_chat_link.h"

void CodeLoginController::submit(const QString& code) {
    if (busy())
        return;
    const QString trimmed = code.trimmed();
    // A code of only spaces trims to empty and never reaches the backend.
    if (trimmed.isEmpty()) {
        setErrorMessage(qtTrId("auth.code_dialog.error.empty"));
        return;
    }
    sendRequest([trimmed](AuthProvider& auth) { return auth.loginByCode(trimmed); });
}

void CodeLoginController::later() {
    if (busy() || !auth())
        return;
    auth()->markCodePromptShown();
    emit finished(false);
}

void CodeLoginController::openSupportChat() {
    SupportChatLink::open();
}

void CodeLoginController::succeeded() {
    if (AuthProvider* provider = auth())
        provider->markCodePromptShown();
    emit finished(true);
}
