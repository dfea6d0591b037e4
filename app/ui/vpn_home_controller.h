#pragma once

#include "model/user.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class AuthProvider;
class DeviceUsageProvider;
class SharedState;
class VpnProvider;

// The home shell's sequences. Once the page has shown its first frame (start()), it finishes
// the start-up of the VPN state: the one-time start-up sequence, the device usage refresh,
// the notification permission, the status listener, a sign-in retry, the fastest server when
// none is selected, the running engine's state, the internet watchdog, and the access-code
// prompt for a user without a session. While the page lives, the usage refreshes itself; when
// it goes, the refresh and the status listener stop.
class VpnHomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)
    // The user handed to the power button and the server selector: the signed-in user as the
    // page last took it over (a userView), or undefined.
    Q_PROPERTY(QVariant user READ userValue NOTIFY userChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)

public:
    explicit VpnHomeController(QObject* parent = nullptr);
    ~VpnHomeController() override;

    SharedState* state() const;
    void setState(SharedState* state);
    const std::optional<User>& user() const { return user_; }
    QVariant userValue() const;
    bool started() const { return started_; }

    // After the page's first frame; later calls do nothing.
    Q_INVOKABLE void start();
    // The answer of the access-code dialog: true after a successful log-in.
    Q_INVOKABLE void finishCodeLogin(bool loggedIn);
    Q_INVOKABLE void openNotificationSettings();
    // Signs out; loggedOut() follows, also when the sign-out failed.
    Q_INVOKABLE void logout();
    QCoro::Task<> logoutAsync();

signals:
    void stateChanged();
    void userChanged();
    void startedChanged();
    // The page offers the dialogs and messages these ask for.
    void notificationPermissionDenied();
    void codeLoginRequested();
    void message(const QString& text);
    // The session has ended: the page starts the root decision on a fresh stack.
    void loggedOut();
    // The start has run to its end; the access-code dialog, when due, was asked for before.
    void startUpFinished();

private:
    QCoro::Task<> _initializeApp();
    QCoro::Task<> _showCodeLoginDialogIfNeeded();
    AuthProvider* auth() const;
    VpnProvider* vpn() const;
    DeviceUsageProvider* deviceUsage() const;
    void setUser(std::optional<User> user);

    QPointer<SharedState> state_;
    // Kept to stop what the page started when it goes.
    QPointer<VpnProvider> listeningVpn_;
    QPointer<DeviceUsageProvider> refreshingUsage_;
    std::optional<User> user_;
    bool started_ = false;
};
