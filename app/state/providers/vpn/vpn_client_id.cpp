/*
 * Finds the engine client identifier a connect uses by trying stored identifiers and then the
 * given records in a fixed order, registering the device once when its own stored identifier is
 * empty. Each candidate is trimmed, so a value of only spaces counts as absent and the search
 * moves on to the next source.
 */
#include "providers/vpn/vpn_client_id.h"

#include "providers/vpn/vpn_log.h"
#include "services/device_bootstrap_service.h"
#include "services/preferences.h"
#include "services/security_key.h"

#include <exception>

namespace {

// The client identifier stored under `key`, plain or scrambled.
QString storedIdentifier(const QString& key) {
    // Trimming after decoding makes a whitespace-only stored value read as empty, the same as an
    // unset key.
    return SecurityKey::decodeNullable(Preferences::shared().getString(key)).trimmed();
}

} // namespace

QCoro::Task<std::optional<QString>> resolveActiveVpnUuid(std::shared_ptr<ApiService> api,
                                                         std::optional<User> user,
                                                         std::optional<VpnServer> server) {
    const QString deviceKey = QStringLiteral("device_xray_client_uuid");
    QString clientId = storedIdentifier(deviceKey);
    if (clientId.isEmpty()) {
        // Registration failures are caught so that the search always continues. The device key is
        // read again afterwards because a registration that succeeded may have written it; if it
        // is still empty, the user key is tried next.
        std::exception_ptr failure;
        try {
            auto registration = DeviceBootstrapService::create(api)->registerDeviceIfNeeded();
            co_await registration;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            vpn_log::failure(QStringLiteral("resolveActiveVpnUuid.deviceBootstrap"), failure);
        clientId = storedIdentifier(deviceKey);
    }
    if (clientId.isEmpty())
        clientId = storedIdentifier(QStringLiteral("user_xray_client_uuid"));
    if (clientId.isEmpty() && user)
        clientId = user->uuid.trimmed();
    if (clientId.isEmpty() && server)
        clientId = server->uuid.trimmed();
    if (clientId.isEmpty())
        co_return std::nullopt;
    co_return clientId;
}
