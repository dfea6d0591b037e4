/*
 * Turns the backend's access-status answer into a ServerAccess and decides whether a refusal leads
 * to the subscription screen. ask first gets this device's identifier, then asks for its access to
 * the server, and hands the JSON to read. The reason list is one function-local static, built on
 * first use and shared by every check.
 */
#include "services/server_access_check.h"

#include "model/json_fields.h"
#include "services/api_service.h"

bool ServerAccess::opensSubscription() const {
    // An allowed answer never opens the subscription screen, even when it carries a listed reason.
    return !canStart && ServerAccessCheck::opensSubscription(reason);
}

QString ServerAccess::messageOr(const QString& fallback) const {
    return message && !message->trimmed().isEmpty() ? *message : fallback;
}

const QStringList& ServerAccessCheck::subscriptionReasons() {
    static const QStringList reasons{
        QStringLiteral("subscription_required"),
        QStringLiteral("free_limit_reached"),
        QStringLiteral("plan_expired"),
        QStringLiteral("free_device_limit_reached"),
        QStringLiteral("plan_device_limit_reached"),
    };
    return reasons;
}

bool ServerAccessCheck::opensSubscription(const QString& reason) {
    return subscriptionReasons().contains(reason);
}

ServerAccess ServerAccessCheck::read(const JsonMap& answer) {
    ServerAccess access;
    if (!answer.is_object())
        return access;
    const JsonMap* canStart = json_fields::member(answer, "can_start");
    // A missing member, the string "true" or the number 1 all leave canStart false.
    access.canStart = canStart != nullptr && canStart->is_boolean() && canStart->get<bool>();
    access.reason = json_fields::text(answer, "reason");
    access.message = json_fields::optionalText(answer, "message");
    return access;
}

QCoro::Task<ServerAccess> ServerAccessCheck::ask(std::shared_ptr<ApiService> api,
                                                 DeviceIdentityService identity, qint64 serverId) {
    const DeviceIdentityResult device = co_await identity.getOrCreateDeviceUid();
    const JsonMap answer = co_await api->fetchAccessStatus(device.deviceUid, serverId);
    co_return read(answer);
}
