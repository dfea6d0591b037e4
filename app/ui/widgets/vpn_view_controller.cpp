#include "vpn_view_controller.h"

#include "providers/vpn_provider.h"

VpnViewController::VpnViewController(QObject* parent) : QObject(parent) {}

void VpnViewController::setVpnProvider(VpnProvider* provider) {
    if (vpn_ == provider)
        return;
    vpn_ = provider;
    emit vpnProviderChanged();
}

void VpnViewController::setUser(const QVariant& user) {
    if (user_ == user)
        return;
    user_ = user;
    emit userChanged();
}
