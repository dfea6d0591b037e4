/*
 * Polls on a timer and on connectivity changes, and dispatch picks the coroutine by connection
 * state. checkWhileRunning counts physical losses and failed tunnel probes and stops the VPN when
 * a count reaches its limit, marking a reconnect pending. tryAutoReconnectIfNeeded then waits for
 * real internet, pauses, rechecks and reconnects, and gives up after the configured attempts.
 * QPointer guards detect a watchdog destroyed across an await.
 */
#include "providers/vpn/internet_watchdog.h"

#include "providers/vpn/vpn_log.h"
#include "providers/vpn/watched_connection.h"
#include "services/connectivity_state.h"
#include "utils/guarded_start.h"

#include <QCoroTimer>
#include <QPointer>

namespace {

QString count(int value, int limit) {
    return QString::number(value) + QLatin1Char('/') + QString::number(limit);
}

} // namespace

InternetWatchdog::InternetWatchdog(WatchedConnection& connection, VpnTiming timing, QObject* parent)
    : QObject(parent), connection_(connection), timing_(timing),
      physical_(timing.adapterQueryLimit) {
    connect(&timer_, &QTimer::timeout, this, &InternetWatchdog::dispatch);
}

void InternetWatchdog::start(std::optional<User> user) {
    // Only the timer and the subscription are replaced: the grace period the connect has just
    // set and a reconnect under way stay.
    disconnect(connectivitySubscription_);
    // Stopping first keeps a restart from leaving an old period running; the counters start from
    // zero for the new connection.
    timer_.stop();
    user_ = std::move(user);
    physicalLosses_ = 0;
    tunnelFailures_ = 0;
    connectivitySubscription_ = connect(
        &ConnectivityState::instance(), &ConnectivityState::changed, this,
        [this](const QStringList& results) {
            vpn_log::debug("Internet watchdog: connectivity changed: [" +
                           results.join(QStringLiteral(", ")) + "]");
            // Each connectivity change schedules its own dispatch after the configured pause;
            // overlapping ones return at once on the busy marks.
            QTimer::singleShot(timing_.connectivityChangePause, this, &InternetWatchdog::dispatch);
        });
    timer_.start(timing_.watchdogPeriod);
}

void InternetWatchdog::stop() {
    disconnect(connectivitySubscription_);
    timer_.stop();
    // Clears the in-progress mark even while a reconnect coroutine is still suspended; that
    // coroutine clears it again when it ends.
    autoReconnectInProgress_ = false;
    graceUntil_.reset();
}

void InternetWatchdog::clearAutoReconnect() {
    autoReconnectPending_ = false;
    autoReconnectInProgress_ = false;
    autoReconnectAttempts_ = 0;
    graceUntil_.reset();
}

// The connection state at dispatch time chooses the task; checkWhileRunning checks the state again
// itself.
void InternetWatchdog::dispatch() {
    if (connection_.isConnected())
        startGuarded(checkWhileRunning());
    else
        startGuarded(tryAutoReconnectIfNeeded());
}

QCoro::Task<> InternetWatchdog::checkWhileRunning() {
    if (busy_ || autoReconnectInProgress_)
        co_return;
    if (!connection_.isConnected()) {
        auto reconnect = tryAutoReconnectIfNeeded();
        co_await reconnect;
        co_return;
    }
    // Inside the grace window after a connect, no probe runs and no failure is counted.
    if (graceUntil_ && QDateTime::currentDateTime() < *graceUntil_) {
        vpn_log::debug(QStringLiteral("Internet watchdog: inside VPN start grace window"));
        co_return;
    }

    busy_ = true;
    const QPointer<InternetWatchdog> self(this);
    const VpnTiming timing = timing_;
    // Exceptions are held and rethrown only after busy_ is reset, so a failing probe does not
    // leave a live watchdog stuck busy.
    std::exception_ptr failure;
    try {
        auto physical = physical_.hasPhysicalNetworkUp();
        const bool physicalUp = co_await physical;
        if (!self)
            co_return;
        if (physicalUp) {
            physicalLosses_ = 0;
            auto probe = connection_.checkVpnInternet();
            const bool tunnelUp = co_await probe;
            // A VPN that went down meanwhile (the user's disconnect) is not judged.
            if (!self || !connection_.isConnected()) {
                if (self)
                    busy_ = false;
                co_return;
            }
            if (tunnelUp) {
                if (tunnelFailures_ != 0) {
                    vpn_log::debug(QStringLiteral(
                        "Internet watchdog: VPN internet recovered, resetting failures"));
                }
                tunnelFailures_ = 0;
            } else {
                ++tunnelFailures_;
                vpn_log::debug("Internet watchdog: VPN tunnel internet failed " +
                               count(tunnelFailures_, timing.tunnelFailuresBeforeStop));
                // With a limit of 3, three consecutive failed probes stop the VPN and mark a
                // reconnect pending; the grace window is also cleared.
                if (tunnelFailures_ >= timing.tunnelFailuresBeforeStop) {
                    tunnelFailures_ = 0;
                    autoReconnectPending_ = true;
                    graceUntil_.reset();
                    auto stop = connection_.stopBecauseTunnelLost();
                    co_await stop;
                }
            }
        } else {
            ++physicalLosses_;
            // A physical loss restarts the tunnel failure count from zero; tunnel failures count
            // only while the physical network is up.
            tunnelFailures_ = 0;
            vpn_log::debug("Internet watchdog: physical network loss " +
                           count(physicalLosses_, timing.physicalLossesBeforeStop));
            if (physicalLosses_ >= timing.physicalLossesBeforeStop) {
                physicalLosses_ = 0;
                auto stop = stopBecauseInternetLost();
                co_await stop;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        busy_ = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> InternetWatchdog::stopBecauseInternetLost() {
    // If the VPN went down during the probes, nothing is stopped and no reconnect is marked.
    if (!connection_.isConnected())
        co_return;
    vpn_log::debug(
        QStringLiteral("Internet watchdog: confirmed physical internet loss, stopping VPN"));
    autoReconnectPending_ = true;
    graceUntil_.reset();
    auto stop = connection_.stopBecausePhysicalNetworkLost();
    co_await stop;
}

// True only when an adapter is up and the connection's real-internet check then succeeds; a
// watchdog destroyed in between answers false.
QCoro::Task<bool> InternetWatchdog::canStartAfterInternetReturned() const {
    const QPointer<const InternetWatchdog> self(this);
    auto physical = physical_.hasPhysicalNetworkUp();
    if (!co_await physical || !self)
        co_return false;
    auto online = connection_.hasRealInternet();
    co_return co_await online;
}

QCoro::Task<> InternetWatchdog::tryAutoReconnectIfNeeded() {
    // Runs only when a stop has marked a reconnect pending, nothing else is busy, the VPN is down
    // and the connection still names a server.
    if (busy_ || autoReconnectInProgress_ || !autoReconnectPending_ || connection_.isConnected() ||
        !connection_.reconnectServer())
        co_return;
    busy_ = true;
    autoReconnectInProgress_ = true;

    const QPointer<InternetWatchdog> self(this);
    const VpnTiming timing = timing_;
    std::exception_ptr failure;
    try {
        auto firstCheck = canStartAfterInternetReturned();
        const bool online = co_await firstCheck;
        if (!self)
            co_return;
        // If the internet is not back yet, the attempt is not counted and a later tick tries
        // again.
        if (!online) {
            vpn_log::debug(
                QStringLiteral("Internet watchdog: auto reconnect waiting for real internet"));
        } else if (autoReconnectAttempts_ >= timing.reconnectAttempts) {
            autoReconnectPending_ = false;
            connection_.reconnectGaveUp();
        } else {
            ++autoReconnectAttempts_;
            const std::optional<VpnServer> server = connection_.reconnectServer();
            const std::optional<User> user = user_;
            vpn_log::debug("Internet watchdog: internet returned, auto reconnect attempt " +
                           QString::number(autoReconnectAttempts_));
            co_await QCoro::sleepFor(timing.reconnectPause);
            if (!self)
                co_return;
            auto secondCheck = canStartAfterInternetReturned();
            const bool stillOnline = co_await secondCheck;
            // A user's disconnect during the pause withdrew the reconnect.
            if (self && stillOnline && autoReconnectPending_ && server) {
                auto reconnect = connection_.reconnect(user, *server);
                co_await reconnect;
                // Only a reconnect that leaves the VPN connected resets the counters; otherwise
                // the attempt stays counted for the next call.
                if (self && connection_.isConnected()) {
                    autoReconnectPending_ = false;
                    autoReconnectAttempts_ = 0;
                    physicalLosses_ = 0;
                    tunnelFailures_ = 0;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        autoReconnectInProgress_ = false;
        busy_ = false;
    }
    if (failure)
        std::rethrow_exception(failure);
}
