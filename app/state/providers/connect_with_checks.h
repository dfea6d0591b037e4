#pragma once

#include "model/user.h"
#include "model/vpn_server.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class ApiService;
class VpnProvider;

// What a user's connect ended in: connected, or the one sentence the user reads.
struct ConnectOutcome {
    bool connected = false;
    // The backend refused for a reason a plan lifts; the view offers the subscription screen.
    bool planRequired = false;
    // Empty when connected.
    QString message;
};

// The connect a user asks for, with the checks every control that offers one runs first: a
// server is picked, the connection is not changing, the machine is online, and the backend
// lets this device use that server. Then the connection holder connects. Never fails: every
// failure becomes the outcome's sentence.
class ConnectWithChecks {
public:
    // `api` is the process's REST client.
    explicit ConnectWithChecks(std::shared_ptr<ApiService> api,
                               DeviceIdentityService identity = DeviceIdentityService());

    QCoro::Task<ConnectOutcome> run(QPointer<VpnProvider> vpn, std::optional<User> user,
                                    std::optional<VpnServer> server) const;

    // A connect to `server` that did not come up, when the holder has said why (English in
    // every language): the server by name, or "the selected server" without one.
    static QString serverProblemText(const std::optional<VpnServer>& server);

private:
    std::shared_ptr<ApiService> api_;
    DeviceIdentityService identity_;
};
