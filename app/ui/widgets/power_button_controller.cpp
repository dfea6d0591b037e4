#include "power_button_controller.h"

#include "model/user.h"
#include "providers/connect_with_checks.h"
#include "providers/shared_state.h"
#include "providers/vpn_provider.h"
#include "signed_in_user.h"
#include "utils/guarded_start.h"

PowerButtonController::PowerButtonController(QObject* parent) : VpnViewController(parent) {
    QObject::connect(this, &VpnViewController::stateChanged, this,
                     &PowerButtonController::followProvider);
}

void PowerButtonController::followProvider() {
    for (const QMetaObject::Connection& connection : std::as_const(vpnChanges_))
        QObject::disconnect(connection);
    vpnChanges_.clear();
    if (VpnProvider* provider = vpn()) {
        vpnChanges_ = {
            QObject::connect(provider, &VpnProvider::stateChanged, this,
                             &PowerButtonController::appearanceChanged),
            QObject::connect(provider, &VpnProvider::connectedChanged, this,
                             &PowerButtonController::appearanceChanged),
        };
    }
    emit appearanceChanged();
}

bool PowerButtonController::connected() const {
    return vpn() && vpn()->isConnected();
}

bool PowerButtonController::disconnecting() const {
    return vpn() && vpn()->state() == VpnViewState::disconnecting;
}

bool PowerButtonController::busy() const {
    if (checking_)
        return true;
    return vpn() && vpn()->isChangingConnection();
}

StatusTone::Tone PowerButtonController::circleTone() const {
    // The engine still runs while it is being stopped: disconnecting must win over running,
    // or the circle would stay green until the stop is over.
    if (disconnecting())
        return StatusTone::Tone::error;
    if (connected())
        return StatusTone::Tone::success;
    return StatusTone::Tone::primary;
}

StatusTone::Tone PowerButtonController::innerRingTone() const {
    return disconnecting() ? StatusTone::Tone::error : StatusTone::Tone::success;
}

void PowerButtonController::tap() {
    startGuarded(tapAsync());
}

QCoro::Task<> PowerButtonController::tapAsync() {
    const QPointer<VpnProvider> provider = vpn();
    if (!provider || busy())
        co_return;
    // Without a server, or while a server loads, the connect's checks say why nothing happens.
    if (provider->hasSelectedServer() && !provider->isBusy() && provider->isConnected()) {
        try {
            co_await provider->stopVpn(/*userRequested=*/true, /*keepInternetWatchdog=*/false);
        } catch (...) {
            // The provider's state and error tell the user.
        }
        co_return;
    }
    co_await connectWithChecks();
}

QCoro::Task<> PowerButtonController::connectWithChecks() {
    const QPointer<PowerButtonController> self(this);
    const QPointer<VpnProvider> provider = vpn();
    const ConnectWithChecks userConnect(state_ ? state_->backend().api : nullptr);
    // Until the provider's own states take over, the button shows the checks as busy, so a
    // second tap cannot start a second connect.
    setChecking(true);
    const std::optional<VpnServer> server =
        provider ? provider->selectedServer() : std::optional<VpnServer>();
    const ConnectOutcome outcome = co_await userConnect.run(provider, signedInUser(user_), server);
    if (!self)
        co_return;
    setChecking(false);
    if (outcome.planRequired)
        emit subscriptionOffered(outcome.message);
    else if (!outcome.connected)
        emit messageRequested(outcome.message);
}

void PowerButtonController::setChecking(bool checking) {
    if (checking_ == checking)
        return;
    checking_ = checking;
    emit appearanceChanged();
}
