/*
 * Controller behind the home page: the view sets its SharedState and calls start, which runs only
 * once, and only when the state and its auth, VPN and device usage providers exist. start launches
 * the app initializer, the device usage auto-refresh and the _initializeApp coroutine, which asks
 * for notification permission, listens to VPN status, restores the sign-in, picks a server,
 * restores a running tunnel, starts the watchdog and may request the code prompt before emitting
 * startUpFinished. The coroutines hold QPointers and stop after any await that outlived the
 * controller or a provider. The destructor undoes the listener and the refresh the start began.
 */
#include "ui/vpn_home_controller.h"

#include "helpers/notification_permission.h"
#include "providers/auth_provider.h"
#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/user_view.h"
#include "providers/vpn_provider.h"
#include "startup/app_initializer.h"
#include "utils/guarded_start.h"

VpnHomeController::VpnHomeController(QObject* parent) : QObject(parent) {}

// Each pointer is set only once its listener or refresh has started, so a controller never started
// undoes nothing.
VpnHomeController::~VpnHomeController() {
    if (listeningVpn_)
        listeningVpn_->disposeListener();
    if (refreshingUsage_)
        refreshingUsage_->stopAutoRefresh();
}

SharedState* VpnHomeController::state() const {
    return state_;
}

void VpnHomeController::setState(SharedState* state) {
    // Setting the same state again emits nothing.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

AuthProvider* VpnHomeController::auth() const {
    return state_ ? state_->authProvider() : nullptr;
}

VpnProvider* VpnHomeController::vpn() const {
    return state_ ? state_->vpnProvider() : nullptr;
}

DeviceUsageProvider* VpnHomeController::deviceUsage() const {
    return state_ ? state_->deviceUsageProvider() : nullptr;
}

QVariant VpnHomeController::userValue() const {
    return user_ ? QVariant::fromValue(UserView(*user_)) : QVariant();
}

void VpnHomeController::setUser(std::optional<User> user) {
    if (user_ == user)
        return;
    user_ = std::move(user);
    emit userChanged();
}

void VpnHomeController::start() {
    // started_ makes every later call a no-op, also after the providers change.
    if (started_ || !state_ || !auth() || !vpn() || !deviceUsage())
        return;
    started_ = true;
    emit startedChanged();

    startGuarded(AppInitializer::initialize(*state_));
    vpn()->setDeviceUsageProvider(deviceUsage());
    refreshingUsage_ = deviceUsage();
    refreshingUsage_->startAutoRefresh();
    startGuarded(_initializeApp());
}

QCoro::Task<> VpnHomeController::_initializeApp() {
    const QPointer<VpnHomeController> self = this;
    const QPointer<AuthProvider> auth = this->auth();
    const QPointer<VpnProvider> vpn = this->vpn();
    // Checked after each await: the controller or a provider may have been destroyed while the
    // coroutine waited.
    const auto gone = [&] {
        return !self || !auth || !vpn;
    };
    vpn->setDeviceUsageProvider(deviceUsage());

    const bool granted = co_await NotificationPermission::requestPermission();
    if (gone())
        co_return;
    if (!granted)
        emit notificationPermissionDenied();

    vpn->startListeningVpnStatus();
    listeningVpn_ = vpn;

    std::optional<User> user = auth->user();
    // The stored sign-in is restored only when no user is at hand or the session is not
    // authenticated.
    if (!user || !auth->isAuthenticated()) {
        co_await auth->tryAutoLogin();
        if (gone())
            co_return;
        user = auth->user();
    }
    setUser(user);

    if (!vpn->hasSelectedServer()) {
        co_await vpn->loadFastestServer();
        if (gone())
            co_return;
    }
    co_await vpn->getVpnRunning();
    if (gone())
        co_return;
    if (vpn->isRunning()) {
        co_await vpn->restoreState();
        if (gone())
            co_return;
    }
    // The watchdog gets the user as known now, which is empty when no sign-in was restored.
    vpn->startInternetWatchdog(user_);
    // Decided after the restore, so a restored session never gets the prompt.
    co_await _showCodeLoginDialogIfNeeded();
    // Only the controller must still exist, since the signal is its own.
    if (self)
        emit startUpFinished();
}

QCoro::Task<> VpnHomeController::_showCodeLoginDialogIfNeeded() {
    AuthProvider* auth = this->auth();
    if (!auth || auth->isAuthenticated() || !auth->shouldShowCodePrompt())
        co_return;
    // Once per installation, whatever the dialog's answer.
    auth->markCodePromptShown();
    emit codeLoginRequested();
}

void VpnHomeController::finishCodeLogin(bool loggedIn) {
    // A cancelled or failed code login changes nothing.
    if (!loggedIn || !auth())
        return;
    setUser(auth()->user());
    // The VPN provider is told of the signed-in user, as the watchdog was at start-up.
    if (vpn())
        vpn()->updateCurrentUser(user_);
    emit message(qtTrId("home.logged_in"));
}

void VpnHomeController::openNotificationSettings() {
    startGuarded(NotificationPermission::openSettings());
}

void VpnHomeController::logout() {
    startGuarded(logoutAsync());
}

QCoro::Task<> VpnHomeController::logoutAsync() {
    const QPointer<VpnHomeController> self = this;
    if (AuthProvider* auth = this->auth())
        co_await auth->signout();
    if (self)
        emit loggedOut();
}
