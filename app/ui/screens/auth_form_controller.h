#pragma once

#include "providers/auth_provider.h"
#include "providers/shared_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// What the sign-in, sign-up, password-reset and access-code forms share: the state whose
// AuthProvider they ask, whether their request runs, and the sentence of their last failure.
//
// A form sends one request at a time and none while AuthProvider runs another: AuthProvider
// answers such a request with none at once, which would read as a success (a page opening the
// home page, a reset dialog reporting a mail that was never asked for). `busy` covers both, so
// the views disable their actions for as long as a request could not be sent.
class AuthFormController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(int inputMaxLength READ inputMaxLength CONSTANT)

public:
    SharedState* state() const { return state_; }
    void setState(SharedState* state);
    bool busy() const;
    const QString& errorMessage() const { return errorMessage_; }
    static int inputMaxLength();

signals:
    void stateChanged();
    void busyChanged();
    void errorMessageChanged();

protected:
    explicit AuthFormController(QObject* parent) : QObject(parent) {}

    // The state's AuthProvider; null without one.
    AuthProvider* auth() const { return state_ ? state_->authProvider() : nullptr; }

    using Request = std::function<QCoro::Task<std::optional<QString>>(AuthProvider&)>;

    // Clears errorMessage and sends the request, unless the form is busy or has no
    // AuthProvider; false when nothing was sent. On success calls succeeded() and stays busy:
    // the form has done its work and its view leaves. A sentence (or the text of a failure
    // that escaped the request) becomes errorMessage and ends the busy state. Nothing happens
    // once the form is gone.
    bool sendRequest(Request request);
    virtual void succeeded() = 0;

    void setErrorMessage(const QString& message);

private:
    QCoro::Task<> _send(Request request);
    void _setRunning(bool running);

    QPointer<SharedState> state_;
    QMetaObject::Connection authChanges_;
    bool running_ = false;
    QString errorMessage_;
};
