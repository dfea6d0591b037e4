/*
 * Stores the state and user the view sets, signalling only real changes, and reaches the
 * connection holder through the state, giving null while no state is set or it is gone.
 */
#include "vpn_view_controller.h"

#include "providers/shared_state.h"

VpnViewController::VpnViewController(QObject* parent) : QObject(parent) {}

void VpnViewController::setState(SharedState* state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

VpnProvider* VpnViewController::vpn() const {
    return state_ ? state_->vpnProvider() : nullptr;
}

void VpnViewController::setUser(const QVariant& user) {
    if (user_ == user)
        return;
    user_ = user;
    emit userChanged();
}
