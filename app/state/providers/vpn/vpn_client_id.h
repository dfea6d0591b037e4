#pragma once

#include "model/user.h"
#include "model/vpn_server.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class ApiService;

// The engine client identifier a connect uses: this device's (registering the device first
// when it has none yet), else the signed-in user's, else the user record's, else the server
// record's; none when there is none. A failed registration is logged and the search goes on.
QCoro::Task<std::optional<QString>> resolveActiveVpnUuid(std::shared_ptr<ApiService> api,
                                                         std::optional<User> user,
                                                         std::optional<VpnServer> server);
