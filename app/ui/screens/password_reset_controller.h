#pragma once

#include "ui/screens/auth_form_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The password-reset dialog of the sign-in page: asks the backend to mail a reset link to an
// address. Its check and the backend's sentence both show as `errorMessage`, the dialog's
// error line.
class PasswordResetController : public AuthFormController {
    Q_OBJECT
    QML_ELEMENT
    // What the dialog's field starts with: the sign-in page's e-mail, trimmed when set.
    Q_PROPERTY(
        QString initialEmail READ initialEmail WRITE setInitialEmail NOTIFY initialEmailChanged)

public:
    explicit PasswordResetController(QObject* parent = nullptr) : AuthFormController(parent) {}

    const QString& initialEmail() const { return initialEmail_; }
    void setInitialEmail(const QString& email);

    // Sends the reset request for the e-mail, trimmed, once it holds an "@".
    Q_INVOKABLE void send(const QString& email);

signals:
    void initialEmailChanged();
    // The backend took the request: the dialog closes and the page says so.
    void sent();

protected:
    void succeeded() override { emit sent(); }

private:
    QString initialEmail_;
};
