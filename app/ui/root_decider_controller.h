#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;

// What the window shows first: the launch screen while the stored sign-in is restored, then
// the home shell, signed in or not; an error view with a retry when the restore failed. Once
// ready, a decider stays ready.
class RootDeciderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthProvider* authProvider READ authProvider WRITE setAuthProvider NOTIFY
                   authProviderChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The error view's sentence; empty while there is no failure.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit RootDeciderController(QObject* parent = nullptr);

    AuthProvider* authProvider() const { return auth_; }
    void setAuthProvider(AuthProvider* auth);
    bool ready() const { return ready_; }
    bool busy() const { return busy_; }
    const QString& errorText() const { return errorText_; }

    // Restores the stored account state (and signs in again where it is remembered but no
    // longer in force). A second start while one runs does nothing.
    Q_INVOKABLE void initAuth();
    Q_INVOKABLE void retryInitialization();

    QCoro::Task<> _initAuth();
    QCoro::Task<> _retryInitialization();

signals:
    void authProviderChanged();
    void changed();

private:
    QPointer<AuthProvider> auth_;
    bool ready_ = false;
    bool busy_ = false;
    QString errorText_;
};
