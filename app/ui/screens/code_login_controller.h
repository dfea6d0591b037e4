#pragma once

#include "ui/screens/auth_form_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The access-code dialog that the home page offers once to a visitor without a session: log
// in with a code, or put it off for good with "Later". Its check and the backend's sentence
// both show as `errorMessage`; `busy` is the dialog's submitting state.
class CodeLoginController : public AuthFormController {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CodeLoginController(QObject* parent = nullptr) : AuthFormController(parent) {}

    // Logs in with the code, trimmed; "Please enter your code" when nothing is left of it.
    Q_INVOKABLE void submit(const QString& code);
    // Remembers that the prompt was answered, so it is not offered again, and closes it.
    Q_INVOKABLE void later();
    // Opens the support chat; a failure to open it is not reported here.
    Q_INVOKABLE void openSupportChat();

signals:
    // The dialog closes: true after a log-in, false after "Later".
    void finished(bool loggedIn);

protected:
    void succeeded() override;
};
