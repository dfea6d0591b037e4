#pragma once

#include "ui/screens/auth_form_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-up page's checks and its one sequence: create the account and sign in with it.
// The page passes what its fields hold; each field's check result is kept until the next
// submit.
class SignUpController : public AuthFormController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nameError READ nameError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY fieldErrorsChanged)

public:
    explicit SignUpController(QObject* parent = nullptr) : AuthFormController(parent) {}

    const QString& nameError() const { return nameError_; }
    const QString& emailError() const { return emailError_; }
    const QString& passwordError() const { return passwordError_; }
    const QString& confirmationError() const { return confirmationError_; }

    // Signs up with the name and the e-mail trimmed and the password exactly as typed, once all
    // four fields pass their checks.
    Q_INVOKABLE void submit(const QString& name, const QString& email, const QString& password,
                            const QString& confirmation);

signals:
    void fieldErrorsChanged();
    // The account exists and its session is in force: the page leaves for the home page.
    void signedUp();

protected:
    void succeeded() override { emit signedUp(); }

private:
    QString nameError_;
    QString emailError_;
    QString passwordError_;
    QString confirmationError_;
};
