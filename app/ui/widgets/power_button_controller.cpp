#include "power_button_controller.h"

#include "exceptions/api_exception.h"
#include "exceptions/vpn_channel_exception.h"
#include "model/user.h"
#include "providers/vpn_provider.h"
#include "services/api_service.h"
#include "services/device_identity_service.h"
#include "services/server_access_check.h"
#include "signed_in_user.h"
#include "utils/exception_text.h"

#include <exception>

namespace {

// What a failure says to the user: the sentence an exception of the module carries, else its
// technical text.
QString failureSentence(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& exception) {
        return exception.message();
    } catch (const VpnChannelException& exception) {
        return exception.userMessage();
    } catch (...) {
        return exceptionText(std::current_exception());
    }
}

// Shown while the provider is in one of its busy states (English in every language).
QString busyStateLabel(VpnViewState state) {
    switch (state) {
    case VpnViewState::loadingServer:
        return QStringLiteral("Loading server...");
    case VpnViewState::preparing:
        return QStringLiteral("Preparing VPN...");
    case VpnViewState::connecting:
        return QStringLiteral("Connecting to server...");
    case VpnViewState::disconnecting:
        return QStringLiteral("Disconnecting...");
    default:
        return {};
    }
}

} // namespace

PowerButtonController::PowerButtonController(QObject* parent) : VpnViewController(parent) {
    QObject::connect(this, &VpnViewController::vpnProviderChanged, this, [this] {
        QObject::disconnect(vpnChanged_);
        if (vpn_)
            vpnChanged_ = QObject::connect(vpn_, &VpnProvider::changed, this,
                                           &PowerButtonController::appearanceChanged);
        emit appearanceChanged();
    });
}

bool PowerButtonController::connected() const {
    return vpn_ && (vpn_->state() == VpnViewState::connected || vpn_->isRunning());
}

bool PowerButtonController::disconnecting() const {
    return vpn_ && vpn_->state() == VpnViewState::disconnecting;
}

bool PowerButtonController::busy() const {
    if (checking_)
        return true;
    return vpn_ && vpn_->isChangingConnection();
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

QString PowerButtonController::serverProblemText() {
    return QStringLiteral(
        "There was a problem connecting to the selected server. Please try another server.");
}

void PowerButtonController::tap() {
    tapped();
}

QCoro::Task<> PowerButtonController::tapped() {
    if (!vpn_ || busy())
        co_return;
    if (!vpn_->hasSelectedServer()) {
        emit messageRequested(qtTrId("vpn.error.select_server_first"));
        co_return;
    }
    const QString stateLabel = busyStateLabel(vpn_->state());
    if (!stateLabel.isEmpty()) {
        emit messageRequested(stateLabel);
        co_return;
    }
    if (connected()) {
        const QPointer<VpnProvider> vpn = vpn_;
        try {
            co_await vpn->stopVpn(/*userRequested=*/true, /*keepInternetWatchdog=*/false);
        } catch (...) {
            // The provider's state and error tell the user.
        }
        co_return;
    }
    co_await checkAndConnect();
}

QCoro::Task<> PowerButtonController::checkAndConnect() {
    const QPointer<PowerButtonController> self(this);
    const QPointer<VpnProvider> vpn = vpn_;
    // The server and user of the moment of the tap, whatever the views show meanwhile.
    const VpnServer server = *vpn->selectedServer();
    const std::optional<User> user = signedInUser(user_);
    // Until the provider's own states take over, the button shows this sequence as busy, so
    // a second tap cannot start a second one.
    setChecking(true);

    const bool online = co_await vpn->ensureInternetAvailableBeforeStart();
    if (!self)
        co_return;
    if (!vpn) {
        setChecking(false);
        co_return;
    }
    if (!online) {
        setChecking(false);
        emit messageRequested(qtTrId("vpn.error.no_internet"));
        co_return;
    }

    std::exception_ptr failure;
    QString outcome;
    try {
        const ServerAccess access = co_await ServerAccessCheck::ask(
            ApiService::create(), DeviceIdentityService(), server.id);
        if (!self || !vpn)
            co_return;
        if (!access.canStart) {
            setChecking(false);
            const QString message = access.messageOr(qtTrId("vpn.error.cannot_start_now"));
            if (access.opensSubscription())
                emit subscriptionOffered(message);
            else
                emit messageRequested(message);
            co_return;
        }
        co_await vpn->startVpn(user, server);
        if (!self || !vpn)
            co_return;
        const bool running = vpn->isRunning() || vpn->state() == VpnViewState::connected;
        if (!running) {
            outcome = vpn->errorText().trimmed().isEmpty() ? qtTrId("vpn.error.start_failed")
                                                           : serverProblemText();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setChecking(false);
    if (failure) {
        outcome = vpn && !vpn->errorText().trimmed().isEmpty()
                      ? serverProblemText()
                      : qtTrId("vpn.error.start_failed_reason").arg(failureSentence(failure));
    }
    if (!outcome.isEmpty())
        emit messageRequested(outcome);
}

void PowerButtonController::setChecking(bool checking) {
    if (checking_ == checking)
        return;
    checking_ = checking;
    emit appearanceChanged();
}
