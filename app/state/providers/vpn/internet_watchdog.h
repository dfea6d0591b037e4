#pragma once

#include "model/user.h"
#include "providers/vpn/vpn_timing.h"
#include "services/physical_network_check.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <optional>

class WatchedConnection;

// Watches the internet for the connection from start-up on: while connected it stops the VPN
// when the tunnel or the physical network is lost, and afterwards it reconnects by itself, a
// bounded number of times. Ticks and connectivity events may overlap a running check; the
// busy marks make the overlapping ones return at once.
class InternetWatchdog : public QObject {
    Q_OBJECT

public:
    // `connection` must outlive the watchdog.
    InternetWatchdog(WatchedConnection& connection, VpnTiming timing, QObject* parent = nullptr);

    // Starts or restarts: a new timer, subscription, user and counters.
    void start(std::optional<User> user);
    // Keeps the pending reconnect and the attempt count.
    void stop();
    bool isActive() const { return timer_.isActive(); }

    // A user's own disconnect: nothing may reconnect.
    void clearAutoReconnect();
    void setGraceUntil(std::optional<QDateTime> until) { graceUntil_ = std::move(until); }

    bool busy() const { return busy_; }
    bool autoReconnectPending() const { return autoReconnectPending_; }
    bool autoReconnectInProgress() const { return autoReconnectInProgress_; }
    int autoReconnectAttempts() const { return autoReconnectAttempts_; }

private:
    void dispatch();
    QCoro::Task<> checkWhileRunning();
    QCoro::Task<> tryAutoReconnectIfNeeded();
    QCoro::Task<> stopBecauseInternetLost();
    QCoro::Task<bool> canStartAfterInternetReturned() const;

    WatchedConnection& connection_;
    VpnTiming timing_;
    QTimer timer_;
    QMetaObject::Connection connectivitySubscription_;
    bool busy_ = false;
    bool autoReconnectPending_ = false;
    bool autoReconnectInProgress_ = false;
    int autoReconnectAttempts_ = 0;
    std::optional<QDateTime> graceUntil_;
    std::optional<User> user_;
    int physicalLosses_ = 0;
    int tunnelFailures_ = 0;
    PhysicalNetworkCheck physical_;
};
