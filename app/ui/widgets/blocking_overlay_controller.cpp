/*
 * Tracks whichever VpnProvider the shared state holds and re-signals on its state changes and on
 * language switches; it remembers the last busy state so the text can outlive the busy phase.
 */
#include "blocking_overlay_controller.h"

#include "l10n/app_localizations.h"
#include "providers/vpn/busy_state_text.h"
#include "providers/vpn_provider.h"

BlockingOverlayController::BlockingOverlayController(QObject* parent) : VpnViewController(parent) {
    connect(this, &VpnViewController::stateChanged, this,
            &BlockingOverlayController::followProvider);
    connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this,
            &BlockingOverlayController::changed);
}

void BlockingOverlayController::followProvider() {
    // Drops the previous provider's link first, so a replaced provider stops driving this overlay.
    disconnect(vpnChanges_);
    if (VpnProvider* provider = vpn())
        vpnChanges_ = connect(provider, &VpnProvider::stateChanged, this,
                              &BlockingOverlayController::onStateChanged);
    onStateChanged();
}

void BlockingOverlayController::onStateChanged() {
    if (active())
        lastBusyState_ = vpn()->state();
    emit changed();
}

bool BlockingOverlayController::active() const {
    return vpn() && vpn()->isBusy();
}

QString BlockingOverlayController::message() const {
    // Before any busy state has been seen, lastBusyState_ is empty, so the message stays empty.
    const std::optional<VpnViewState> shown = active() ? vpn()->state() : lastBusyState_;
    const std::optional<BusyStateText> text = shown ? busyStateText(*shown) : std::nullopt;
    return text ? text->overlayText : QString();
}
