#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AuthProvider;
class SharedState;

// What the window shows first: the launch screen while the stored sign-in is restored, then
// the home shell, signed in or not; an error view with a retry when the restore failed. Once
// ready, a decider stays ready.
class RootDeciderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The error view's sentence; empty while there is no failure.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit RootDeciderController(QObject* parent = nullptr);

    SharedState* state() const { return state_; }
    void setState(SharedState* state);
    bool ready() const { return ready_; }
    bool busy() const { return busy_; }
    const QString& errorText() const { return errorText_; }

    // Restores the stored account state (and signs in again where it is remembered but no
    // longer in force). A second start while one runs does nothing.
    Q_INVOKABLE void initAuth();
    QCoro::Task<> initAuthAsync();
    // The error view's retry: the same restore once more.
    Q_INVOKABLE void retryInitialization();

signals:
    void stateChanged();
    void changed();

private:
    QPointer<SharedState> state_;
    bool ready_ = false;
    bool busy_ = false;
    QString errorText_;
};
