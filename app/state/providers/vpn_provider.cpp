/*
 * Holds the connection state the UI shows and drives the engine through the native channel.
 * startVpn checks internet access, resolves a client identifier, builds the engine configuration,
 * starts the engine, then polls until the engine reports running and until the tunnel carries
 * traffic, and only then marks the connection as connected and starts the watchdog. stopVpn and
 * the watchdog callbacks move the state back to idle, error or reconnectRequired. While connected,
 * the running flag, start time, server and address are mirrored into VpnStateStore, and
 * restoreState rebuilds them from that store and from the engine's own answer. Every coroutine
 * keeps a QPointer to the holder and returns after each await if the holder is gone.
 */
#include "providers/vpn_provider.h"

#include "exceptions/vpn_channel_exception.h"
#include "providers/device_usage_provider.h"
#include "providers/vpn/engine_config_builder.h"
#include "providers/vpn/friendly_service_error.h"
#include "providers/vpn/friendly_xray_error.h"
#include "providers/vpn/server_catalog.h"
#include "providers/vpn/vpn_client_id.h"
#include "providers/vpn/vpn_log.h"
#include "providers/vpn/vpn_state_store.h"
#include "services/api_error_mapper.h"
#include "services/device_platform.h"
#include "services/preferences.h"
#include "services/v2ray_channel.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"
#include "utils/guarded_start.h"

#include <QCoroTimer>
#include <QMetaEnum>
#include <algorithm>
#include <stdexcept>

namespace {

// Shown when no client identifier can be found for a start.
const QString kNotReady = QStringLiteral("The VPN account is not ready. Please try again.");

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString enumKey(const QMetaEnum& meta, int value) {
    return QString::fromLatin1(meta.name()) + QLatin1Char('.') +
           QString::fromLatin1(meta.valueToKey(value));
}

// How an awaited step ended (a task cannot carry an exception_ptr as its value).
struct Outcome {
    // Null when the step finished without throwing.
    std::exception_ptr failure;
};

// The engine service's failure behind a channel failure, if that is what it was.
std::optional<ServiceFailure> serviceFailureOf(std::exception_ptr failure) {
    // Rethrowing is how the exception's type is tested; any exception other than a channel
    // exception yields none.
    try {
        std::rethrow_exception(failure);
    } catch (const VpnChannelException& e) {
        return friendlyServiceError(e.technical());
    } catch (...) {
    }
    return std::nullopt;
}

// Lets a caller await a task and inspect its failure afterwards, without wrapping the await itself
// in a try block.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

} // namespace

// The internet checks and the latency tester take their limits from options.timing, and the
// watchdog is handed this holder through its WatchedConnection interface.
VpnProvider::VpnProvider(Options options, QObject* parent)
    : QObject(parent), api_(std::move(options.api)), timing_(options.timing),
      checks_({std::move(options.http), std::move(options.traceUrl), std::move(options.ipUrl),
               std::move(options.probeHost)},
              options.timing),
      latency_(timing_.tcpProbeLimit, std::move(options.ping)),
      watchdog_(
          std::make_unique<InternetWatchdog>(static_cast<WatchedConnection&>(*this), timing_)) {
    // The check runs after all members are built, so a null client throws from the constructor and
    // no holder is created.
    if (!api_)
        throw std::invalid_argument("VpnProvider needs the REST client");
    // Each clock tick refreshes the shown connection time and address, once per clockPeriod.
    connect(&clock_, &ConnectionClock::tick, this, &VpnProvider::_onClockTick);
}

VpnProvider::~VpnProvider() {
    // Before the members it reads go.
    watchdog_.reset();
}

// Gives the enum's name, a dot and the value's key for log lines, for example
// "VpnViewState.connected".
QString VpnProvider::stateText(VpnViewState state) {
    return enumKey(QMetaEnum::fromType<VpnViewState>(), int(state));
}

QString VpnProvider::errorCodeText(VpnErrorCode code) {
    return enumKey(QMetaEnum::fromType<VpnErrorCode>(), int(code));
}

// These four transitional states make startVpn drop the call; other states such as error or
// reconnectRequired let it proceed.
bool VpnProvider::isBusyState(VpnViewState state) {
    return state == VpnViewState::loadingServer || state == VpnViewState::preparing ||
           state == VpnViewState::connecting || state == VpnViewState::disconnecting;
}

// An empty QVariant stands for "no code set".
QVariant VpnProvider::errorCodeValue() const {
    return errorCode_ ? QVariant::fromValue(*errorCode_) : QVariant();
}

void VpnProvider::setDeviceUsageProvider(DeviceUsageProvider* provider) {
    deviceUsageProvider_ = provider;
}

// Error text and code are replaced only when given and different; passing nullopt keeps the
// previous values, so text is cleared only through _clearError and the code is never cleared here.
// isConnected is sampled before and after because it depends on both the state and the running
// flag.
void VpnProvider::_setState(VpnViewState state, std::optional<QString> error,
                            std::optional<VpnErrorCode> errorCode) {
    const bool wasConnected = isConnected();
    const bool stateChanges = state_ != state;
    state_ = state;
    if (error && error != error_) {
        error_ = std::move(error);
        emit errorChanged();
    }
    if (errorCode && errorCode != errorCode_) {
        errorCode_ = errorCode;
        emit errorCodeChanged();
    }
    // The error signals go out before stateChanged, so a listener reacting to the state already
    // sees the new message and code.
    if (stateChanges)
        emit stateChanged();
    if (wasConnected != isConnected())
        emit connectedChanged();
}

// Does nothing when the flag is unchanged. connectedChanged fires only when the combined value
// flips; for example, dropping the flag while the state is still connected leaves isConnected
// true.
void VpnProvider::_setRunning(bool running) {
    if (isRunning_ == running)
        return;
    const bool wasConnected = isConnected();
    isRunning_ = running;
    emit runningChanged();
    if (wasConnected != isConnected())
        emit connectedChanged();
}

void VpnProvider::_clearError() {
    if (!error_)
        return;
    error_.reset();
    emit errorChanged();
}

void VpnProvider::_setSelectedServer(std::optional<VpnServer> server) {
    if (selectedServer_ == server)
        return;
    selectedServer_ = std::move(server);
    emit selectedServerChanged();
}

void VpnProvider::_setConnectionTime(QString text) {
    if (connectionTime_ == text)
        return;
    connectionTime_ = std::move(text);
    emit connectionTimeChanged();
}

void VpnProvider::_setVpnIp(QString address) {
    if (vpnIp_ == address)
        return;
    vpnIp_ = std::move(address);
    emit vpnIpChanged();
}

// ---- Connect and disconnect ----

QCoro::Task<> VpnProvider::startVpn(std::optional<User> user, VpnServer server) {
    // Three guards drop the call instead of queuing it: a start already in progress, a connection
    // that is already up, or a busy state such as disconnecting or loadingServer.
    if (startInProgress_) {
        vpn_log::debug(QStringLiteral("startVpn ignored: another start is already in progress"));
        co_return;
    }
    if (isConnected()) {
        vpn_log::debug(QStringLiteral("startVpn ignored: VPN is already running"));
        co_return;
    }
    if (isBusy()) {
        vpn_log::debug("startVpn ignored: provider is busy with state " + stateText(state_));
        co_return;
    }
    // Set before the first await, so a second call made while this one is suspended hits the first
    // guard.
    startInProgress_ = true;
    vpn_log::debug(QStringLiteral("startVpn fired"));

    const QPointer<VpnProvider> self(this);
    // However the sequence ends, also when the owner is gone or the failure handler fails.
    struct EndOfStart {
        explicit EndOfStart(QPointer<VpnProvider> owner) : provider(std::move(owner)) {}
        ~EndOfStart() {
            if (provider)
                provider->startInProgress_ = false;
        }
        QPointer<VpnProvider> provider;
    } endOfStart(self);
    const VpnTiming timing = timing_;

    std::exception_ptr failure;
    try {
        // When offline, ensureInternetAvailableBeforeStart has already set reconnectRequired with
        // noInternet, so the start simply ends.
        auto internet = ensureInternetAvailableBeforeStart();
        const bool online = co_await internet;
        if (!self || !online)
            co_return;

        _clearError();
        userRequested_ = false;
        _setState(VpnViewState::preparing);
        co_await QCoro::sleepFor(timing.frame);
        if (!self)
            co_return;

        // The server is stored before the lookup because both the lookup and the catch block's
        // cleanup read selectedServer_; any failure after this point stops the engine at this
        // server's host.
        _setSelectedServer(server);
        currentUser_ = user;
        auto resolve = resolveActiveVpnUuid(api_, currentUser_, selectedServer_);
        const std::optional<QString> clientId = co_await resolve;
        if (!self)
            co_return;
        // Thrown into the catch block below, where _friendlyErrorMessage picks up this exception's
        // user message, kNotReady.
        if (!clientId) {
            throw VpnChannelException(VpnChannelErrorCode::invalidNativeResponse, kNotReady,
                                      QStringLiteral("No active VPN client UUID found."));
        }
        const QString configText = EngineConfigBuilder::buildWindowsXrayConfig(server, *clientId);

        _setState(VpnViewState::connecting);
        co_await QCoro::sleepFor(timing.frame);
        co_await QCoro::sleepFor(timing.connectingPause);
        if (!self)
            co_return;

        // The app filter is read from the preferences again on every start, so changes take effect
        // at the next connect.
        _readAppFilter();
        vpn_log::debug(QStringLiteral("========== VPN START =========="));
        vpn_log::debug(QStringLiteral("Platform: ") + QLatin1String(device_platform::kPlatform));

        auto nativeStart =
            V2RayChannel::startVpnMethod(configText, appsFilterMode_, selectedApps_, server.host);
        // The start's failure is taken through outcomeOf so that its text and trace can be logged
        // here, then rethrown into the common catch, which stops the engine and shows the error.
        auto guardedStart = outcomeOf(std::move(nativeStart));
        if (const std::exception_ptr startFailure = (co_await guardedStart).failure) {
            vpn_log::debug(QStringLiteral("V2RayChannel.startVpnMethod FAILED"));
            vpn_log::debug("Error: " + exceptionText(startFailure) + QLatin1Char('\n') + traceAt());
            std::rethrow_exception(startFailure);
        }
        vpn_log::debug(QStringLiteral("V2RayChannel.startVpnMethod completed successfully"));
        if (!self)
            co_return;

        vpn_log::debug(QStringLiteral("Checking whether native VPN is really running..."));
        // Polls up to runningChecks times; with the default 25 checks and 1000 ms pauses, that is
        // 24 s of pausing plus the queries themselves.
        auto runningCheck = _waitUntilVpnReallyRunning();
        const bool running = co_await runningCheck;
        vpn_log::debug("Native VPN running result: " + boolText(running));
        if (!self)
            co_return;
        // These early returns bypass the catch block: the engine is stopped here and only an error
        // text is set, with no error code.
        if (!running) {
            _markNotRunning();
            auto stop = _safeStopAfterFailedStart();
            co_await stop;
            if (self) {
                _setState(VpnViewState::error,
                          QStringLiteral("The VPN could not connect in time. Please try again."));
            }
            co_return;
        }

        auto verify = checks_.waitForVpnInternet();
        const bool tunnelUp = co_await verify;
        if (!self)
            co_return;
        // The engine runs but the tunnel carries nothing: the engine's last error, if any, is
        // logged and turned into the user's message.
        if (!tunnelUp) {
            _markNotRunning();
            auto lastError = V2RayChannel::getXrayLastError();
            const QString engineText = co_await lastError;
            AppLogger::log(
                "VPN tunnel validation failed. Xray error: " +
                (engineText.isEmpty() ? QStringLiteral("No Xray error captured") : engineText));
            if (!self)
                co_return;
            auto stop = _safeStopAfterFailedStart();
            co_await stop;
            if (self) {
                _setState(
                    VpnViewState::error,
                    engineText.isEmpty()
                        ? QStringLiteral("There was a problem connecting to the selected server.")
                        : friendlyXrayError(engineText));
            }
            co_return;
        }

        // The running flag and connectedAt_ are set first because the grace end is derived from
        // connectedAt_ plus startGrace (20000 ms after the connect with the default timing) and
        // because _saveState stores both.
        _setRunning(true);
        connectedAt_ = QDateTime::currentDateTime();
        watchdog_->setGraceUntil(connectedAt_->addMSecs(timing.startGrace.count()));
        _startTimer();
        startInternetWatchdog(user);
        _setState(VpnViewState::connected);
        _saveState();
        _beginUsageSession();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // After any throw, the engine is stopped at the selected host. A failing cleanup is only
    // logged, so the message shown still comes from the original failure, with code unknown.
    if (!self)
        co_return;
    vpn_log::failure(QStringLiteral("startVpn"), failure);
    _markNotRunning();
    if (selectedServer_) {
        auto cleanup = V2RayChannel::safeStopDesktop(selectedServer_->host);
        auto guardedCleanup = outcomeOf(std::move(cleanup));
        if (const std::exception_ptr cleanupFailure = (co_await guardedCleanup).failure)
            vpn_log::failure(QStringLiteral("startVpn.cleanup"), cleanupFailure);
        if (!self)
            co_return;
    }
    auto friendly = _friendlyErrorMessage(failure);
    const QString message = co_await friendly;
    if (self)
        _setState(VpnViewState::error, message, VpnErrorCode::unknown);
}

// With no selected server there is nothing to stop; a failing stop propagates to the caller.
QCoro::Task<> VpnProvider::_safeStopAfterFailedStart() {
    if (!selectedServer_)
        co_return;
    auto stop = V2RayChannel::safeStopDesktop(selectedServer_->host);
    co_await stop;
}

// Returns true at the first running answer. Pauses come only between attempts, so the last failed
// check returns false without waiting.
QCoro::Task<bool> VpnProvider::_waitUntilVpnReallyRunning() const {
    const VpnTiming timing = timing_;
    for (int attempt = 1; attempt <= timing.runningChecks; ++attempt) {
        auto ask = V2RayChannel::getVpnRunning();
        if (co_await ask)
            co_return true;
        if (attempt < timing.runningChecks)
            co_await QCoro::sleepFor(timing.runningCheckPause);
    }
    co_return false;
}

// A stop while one is already disconnecting returns at once. A user stop also clears the
// watchdog's auto-reconnect, while the watchdog's own stops pass keepInternetWatchdog so that it
// keeps watching.
QCoro::Task<> VpnProvider::stopVpn(bool userRequested, bool keepInternetWatchdog) {
    if (state_ == VpnViewState::disconnecting)
        co_return;
    _clearError();
    userRequested_ = userRequested;
    if (userRequested)
        watchdog_->clearAutoReconnect();
    _setState(VpnViewState::disconnecting);
    vpn_log::debug(QStringLiteral("stopVpn fired"));

    const QPointer<VpnProvider> self(this);
    std::exception_ptr failure;
    try {
        // With a known host, the host-aware stop is used; otherwise the generic stop is used.
        if (selectedServer_ && !selectedServer_->host.isEmpty()) {
            auto stop = V2RayChannel::safeStopWindows(selectedServer_->host);
            co_await stop;
        } else {
            auto stop = V2RayChannel::stopNoAnVPN();
            co_await stop;
        }
        if (!self)
            co_return;
        _markNotRunning();
        if (!keepInternetWatchdog)
            stopInternetWatchdog();
        _clearState();
        _endUsageSession();
        _setState(VpnViewState::idle);
        userRequested_ = false;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    if (self) {
        vpn_log::failure(QStringLiteral("stopVpn"), failure);
        // Without its service no engine of this client can be running any more, or it is out
        // of reach: either way the connection is over here, not left looking connected.
        const std::optional<ServiceFailure> service = serviceFailureOf(failure);
        if (service && service->gone) {
            _markNotRunning();
            if (!keepInternetWatchdog)
                stopInternetWatchdog();
            _clearState();
            _endUsageSession();
        }
        auto friendly = _friendlyErrorMessage(failure);
        const QString message = co_await friendly;
        if (self) {
            _setState(VpnViewState::error, message, VpnErrorCode::unknown);
            userRequested_ = false;
        }
    }
    // The failure is rethrown after the state is updated, so callers such as stopBecauseTunnelLost
    // also see it; when the holder is gone, it is rethrown with no state change at all.
    std::rethrow_exception(failure);
}

// Follows the engine's answer. When running, an existing connectedAt_ is kept so that the clock
// does not restart; when not running, the state drops to idle, replacing any error state.
QCoro::Task<> VpnProvider::getVpnRunning() {
    const QPointer<VpnProvider> self(this);
    auto ask = V2RayChannel::getVpnRunning();
    const bool running = co_await ask;
    if (!self)
        co_return;
    _setRunning(running);
    if (running) {
        if (!connectedAt_) {
            connectedAt_ = QDateTime::currentDateTime();
            _startTimer();
        }
        _setState(VpnViewState::connected);
    } else {
        _markNotRunning();
        _setState(VpnViewState::idle);
    }
}

// Servers are loaded first so that the saved server id can be matched to a full record; an id
// missing from the list leaves the selection unchanged. The engine's answer decides the rest:
// running re-saves the state and begins a usage session, while not running wipes the saved keys.
QCoro::Task<> VpnProvider::restoreState() {
    const QPointer<VpnProvider> self(this);
    auto load = getServers();
    const QList<VpnServer> servers = co_await load;
    if (!self)
        co_return;
    auto ask = V2RayChannel::getVpnRunning();
    const bool running = co_await ask;
    if (!self)
        co_return;

    const VpnStateStore::Saved saved = VpnStateStore::read();
    // The saved address shows until the clock's first tick, which replaces it with the selected
    // server's host.
    _setVpnIp(saved.vpnIp);
    // A saved start time makes the clock count from the original connect rather than from the
    // restore.
    if (saved.startTime)
        connectedAt_ = saved.startTime;
    if (saved.serverId) {
        const auto match = std::find_if(
            servers.begin(), servers.end(),
            [id = *saved.serverId](const VpnServer& server) { return server.id == id; });
        if (match != servers.end())
            _setSelectedServer(*match);
    }

    if (running) {
        _setRunning(true);
        if (!connectedAt_)
            connectedAt_ = QDateTime::currentDateTime();
        _startTimer();
        _beginUsageSession();
        _setState(VpnViewState::connected);
        _saveState();
    } else {
        _markNotRunning();
        _clearState();
        _setState(VpnViewState::idle);
    }
}

// The saved state is rewritten only while connected.
void VpnProvider::updateCurrentUser(std::optional<User> user) {
    currentUser_ = std::move(user);
    if (isConnected())
        _saveState();
}

// A different server is selected and saved, then started or stopped according to running. For the
// same server, running only refreshes the shown address, and not running stops the connection.
QCoro::Task<> VpnProvider::updateServer(std::optional<User> user, VpnServer server, bool running) {
    const QPointer<VpnProvider> self(this);
    if (!selectedServer_ || selectedServer_->id != server.id) {
        _setSelectedServer(server);
        auto save = saveServer(server);
        co_await save;
        if (!self)
            co_return;
        if (running) {
            auto start = startVpn(user, server);
            co_await start;
        } else {
            auto stop = stopVpn();
            co_await stop;
        }
    } else if (running) {
        _setVpnIp(server.host);
    } else {
        auto stop = stopVpn();
        co_await stop;
    }
}

// Subscribes once; later calls keep the existing connection.
void VpnProvider::startListeningVpnStatus() {
    if (statusSubscription_)
        return;
    // The desktop's native side sends no events; should one come, the engine is asked.
    statusSubscription_ = connect(&V2RayChannel::listenVpnStatus(), &VpnStatusStream::statusChanged,
                                  this, [this] { startGuarded(getVpnRunning()); });
}

// Resetting the handle lets startListeningVpnStatus subscribe again.
void VpnProvider::disposeListener() {
    disconnect(statusSubscription_);
    statusSubscription_ = {};
}

// Message precedence: the engine service failure's sentence, then the channel exception's user
// message, then the API error mapper, which is given a callback that checks internet access.
QCoro::Task<QString> VpnProvider::_friendlyErrorMessage(std::exception_ptr failure) const {
    if (std::optional<ServiceFailure> service = serviceFailureOf(failure))
        co_return std::move(service->sentence);
    try {
        std::rethrow_exception(failure);
    } catch (const VpnChannelException& e) {
        co_return e.userMessage();
    } catch (...) {
    }
    // The lambda holds the network service by shared_ptr, so it stays alive for as long as the
    // mapping may call it.
    const std::shared_ptr<const NetworkService> network = checks_.network();
    auto map = ApiErrorMapper::map(failure, [network] { return network->hasInternetConnection(); });
    const AppException mapped = co_await map;
    co_return mapped.message();
}

// Used by the server-loading paths: logs the failure, then sets the error state with code unknown.
QCoro::Task<> VpnProvider::_handleProviderError(QString operation, std::exception_ptr failure) {
    const QPointer<VpnProvider> self(this);
    vpn_log::failure(operation, failure);
    auto friendly = _friendlyErrorMessage(failure);
    const QString message = co_await friendly;
    if (self)
        _setState(VpnViewState::error, message, VpnErrorCode::unknown);
}

// ---- Clock, saved state, usage session ----

void VpnProvider::_markNotRunning() {
    // Drops the running flag and start time and stops the clock; stopping the clock also resets
    // the shown time to "00:00" and the address to "-".
    _setRunning(false);
    connectedAt_.reset();
    _stopTimer();
}

void VpnProvider::_startTimer() {
    clock_.start(timing_.clockPeriod);
}

void VpnProvider::_stopTimer() {
    clock_.stop();
    _setConnectionTime(QStringLiteral("00:00"));
    _setVpnIp(QStringLiteral("-"));
}

// Elapsed time is measured from connectedAt_ on every tick, so it stays correct after a restore
// that set an older start time.
void VpnProvider::_onClockTick() {
    if (!connectedAt_)
        return;
    _setConnectionTime(ConnectionClock::text(
        std::chrono::milliseconds(connectedAt_->msecsTo(QDateTime::currentDateTime()))));
    _setVpnIp(selectedServer_ ? selectedServer_->host : QStringLiteral("-"));
}

// Without a selected server, no id is written and the stored one stays as it was.
void VpnProvider::_saveState() {
    VpnStateStore::save(isRunning_, connectedAt_,
                        selectedServer_ ? std::optional<qint64>(selectedServer_->id) : std::nullopt,
                        vpnIp_);
}

void VpnProvider::_clearState() {
    VpnStateStore::clear();
}

// The session calls are started through startGuarded and are not awaited here.
void VpnProvider::_beginUsageSession() {
    if (deviceUsageProvider_)
        startGuarded(deviceUsageProvider_->beginSession());
}

void VpnProvider::_endUsageSession() {
    if (deviceUsageProvider_)
        startGuarded(deviceUsageProvider_->endSession());
}

void VpnProvider::_readAppFilter() {
    const Preferences& preferences = Preferences::shared();
    // The filter mode defaults to "allow" and the app list to empty when the preferences hold
    // neither.
    appsFilterMode_ =
        preferences.getString(QStringLiteral("apps_filter_mode")).value_or(QStringLiteral("allow"));
    QStringList apps =
        preferences.getStringList(QStringLiteral("selected_apps")).value_or(QStringList());
    apps.removeDuplicates(); // a set of paths
    selectedApps_ = std::move(apps);
}

// ---- Internet checks and watchdog ----

QCoro::Task<bool> VpnProvider::hasRealInternet() const {
    return checks_.hasRealInternet();
}

// When offline, the state becomes reconnectRequired with code noInternet; no text is passed, so
// any earlier error text stays.
QCoro::Task<bool> VpnProvider::ensureInternetAvailableBeforeStart() {
    const QPointer<VpnProvider> self(this);
    auto check = hasRealInternet();
    const bool online = co_await check;
    if (online)
        co_return true;
    if (self) {
        _markNotRunning();
        _setState(VpnViewState::reconnectRequired, std::nullopt, VpnErrorCode::noInternet);
    }
    co_return false;
}

QCoro::Task<bool> VpnProvider::checkVpnInternet() const {
    return checks_.checkVpnInternet();
}

void VpnProvider::startInternetWatchdog(std::optional<User> user) {
    watchdog_->start(std::move(user));
}

void VpnProvider::stopInternetWatchdog() {
    watchdog_->stop();
}

// Once stopVpn succeeds, the state is replaced with reconnectRequired and this message. If the
// stop throws, the failure propagates and stopVpn's error state remains.
QCoro::Task<> VpnProvider::stopBecauseTunnelLost() {
    const QPointer<VpnProvider> self(this);
    auto stop = stopVpn(/*userRequested=*/false, /*keepInternetWatchdog=*/true);
    co_await stop;
    if (self) {
        _setState(VpnViewState::reconnectRequired, QStringLiteral("VPN tunnel lost internet"),
                  VpnErrorCode::noInternet);
    }
}

// Sets code noInternet without a new error text, unlike the tunnel-lost case.
QCoro::Task<> VpnProvider::stopBecausePhysicalNetworkLost() {
    const QPointer<VpnProvider> self(this);
    auto stop = stopVpn(/*userRequested=*/false, /*keepInternetWatchdog=*/true);
    co_await stop;
    if (!self)
        co_return;
    _markNotRunning();
    _setState(VpnViewState::reconnectRequired, std::nullopt, VpnErrorCode::noInternet);
}

// currentUser_ is set even when startVpn's guards drop the attempt.
QCoro::Task<> VpnProvider::reconnect(std::optional<User> user, VpnServer server) {
    currentUser_ = user;
    auto start = startVpn(std::move(user), std::move(server));
    co_await start;
}

void VpnProvider::reconnectGaveUp() {
    _setState(VpnViewState::reconnectRequired, std::nullopt, VpnErrorCode::autoReconnectFailed);
}

// ---- Server list and selection ----

QCoro::Task<QList<VpnServer>> VpnProvider::getServers() {
    // Each call builds a fresh ServerCatalog. The list is handed to servers_ only while the holder
    // exists, but it is always returned.
    const QPointer<VpnProvider> self(this);
    auto load = ServerCatalog(api_).getServers();
    QList<VpnServer> servers = co_await load;
    if (self)
        servers_.setServers(servers);
    co_return servers;
}

// The shared_ptr copy keeps the API client alive across the await, even if the holder goes.
QCoro::Task<> VpnProvider::saveServer(VpnServer server) {
    const std::shared_ptr<ApiService> api = api_;
    auto save = api->setServer(server);
    co_await save;
}

QCoro::Task<> VpnProvider::loadServer() {
    const QPointer<VpnProvider> self(this);
    const std::shared_ptr<ApiService> api = api_;
    // Set before the first await, so startVpn's busy guard blocks any start during the load.
    _setState(VpnViewState::loadingServer);
    std::exception_ptr failure;
    try {
        auto stored = api->getServer();
        std::optional<VpnServer> server = co_await stored;
        if (!self)
            co_return;
        // Without a stored server, the first server of the catalog is used; an empty list leaves
        // none selected, and the state still ends as idle or connected.
        if (!server) {
            auto load = getServers();
            const QList<VpnServer> servers = co_await load;
            if (!self)
                co_return;
            if (!servers.isEmpty())
                server = servers.first();
        }
        _setSelectedServer(server);
        if (server) {
            auto save = saveServer(*server);
            co_await save;
            if (!self)
                co_return;
        }
        // A running-state query may have finished meanwhile; an engine known to run is shown.
        _setState(isConnected() ? VpnViewState::connected : VpnViewState::idle);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        auto report = _handleProviderError(QStringLiteral("loadServer"), failure);
        co_await report;
    }
}

QCoro::Task<> VpnProvider::loadFastestServer() {
    const QPointer<VpnProvider> self(this);
    std::exception_ptr failure;
    try {
        auto load = getServers();
        const QList<VpnServer> servers = co_await load;
        if (!self)
            co_return;
        // An empty list sets an error text but no error code.
        if (servers.isEmpty()) {
            _setState(VpnViewState::error, QStringLiteral("No servers available"));
            co_return;
        }
        // The sorted list replaces the shown one, and its first entry is selected and saved.
        auto measure = latency_.testLatency(servers);
        const QList<VpnServer> sorted = co_await measure;
        if (!self)
            co_return;
        servers_.setServers(sorted);
        _setSelectedServer(sorted.first());
        auto save = saveServer(sorted.first());
        co_await save;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        auto report = _handleProviderError(QStringLiteral("loadFastestServer"), failure);
        co_await report;
    }
}
