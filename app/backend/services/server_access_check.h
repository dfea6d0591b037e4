#pragma once

#include "model/api_response.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class ApiService;

// The backend's answer to "may this device connect to that server?", as every connect path
// reads it (/api/device/access-status).
struct ServerAccess {
    bool canStart = false;
    QString reason;                 // empty when the answer has none
    std::optional<QString> message; // the backend's sentence, when it sent one

    // The refusal is about the user's plan: the user is offered the subscription screen.
    bool opensSubscription() const;
    // The backend's sentence, or `fallback` when it sent none or a blank one: a refusal must
    // never reach the user as an empty message.
    QString messageOr(const QString& fallback) const;
};

// The one reading of the access answer and the one list of refusal reasons that a plan can
// lift; the power button and the servers screen both connect through it.
class ServerAccessCheck {
public:
    // "subscription_required", "free_limit_reached", "plan_expired",
    // "free_device_limit_reached", "plan_device_limit_reached".
    static const QStringList& subscriptionReasons();
    static bool opensSubscription(const QString& reason);

    // Only a JSON true under "can_start" allows; "reason" and "message" are read as text.
    static ServerAccess read(const JsonMap& answer);

    // Asks the backend, with this device's identifier, whether it may connect to the server.
    // Fails as the endpoint fails (ApiException).
    static QCoro::Task<ServerAccess> ask(std::shared_ptr<ApiService> api,
                                         DeviceIdentityService identity, qint64 serverId);
};
