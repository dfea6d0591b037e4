#pragma once

#include "ui/screens/auth_form_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-in page's checks and sequences: log-in by access code (the "Code" tab), sign-in by
// e-mail and password (the "Email" tab), and the support chat where codes are handed out.
// The page passes what its fields hold; each field's check result is kept until the next
// submit of its tab.
class SignInController : public AuthFormController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString codeError READ codeError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)

public:
    explicit SignInController(QObject* parent = nullptr) : AuthFormController(parent) {}

    const QString& codeError() const { return codeError_; }
    const QString& emailError() const { return emailError_; }
    const QString& passwordError() const { return passwordError_; }

    // Logs in with the code, trimmed, once it passes its check.
    Q_INVOKABLE void submitCodeLogin(const QString& code);
    // Signs in with the e-mail trimmed and the password exactly as typed, once both pass.
    Q_INVOKABLE void submitEmailLogin(const QString& email, const QString& password,
                                      bool rememberMe);
    // Opens the support chat; says so in `message` when the system cannot open it.
    Q_INVOKABLE void openSupportChat();

signals:
    void fieldErrorsChanged();
    // A session is in force: the page leaves for the home page.
    void signedIn();
    // A short message for the page's snack bar.
    void message(const QString& text);

protected:
    void succeeded() override { emit signedIn(); }

private:
    QString codeError_;
    QString emailError_;
    QString passwordError_;
};
