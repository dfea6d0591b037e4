#pragma once

#include "model/vpn_server.h"

#include <QString>

// The engine configuration the connect sequence hands to the native start as "config_data":
// one tunnel inbound, a VLESS outbound to the server, a direct and a blocking outbound, and
// the routing between them. The client program's configuration builder starts from it.
class EngineConfigBuilder {
public:
    // Compact JSON with the members in their fixed order. Empty server fields are written as
    // they are; the engine logs go to the service's data folder.
    static QString buildWindowsXrayConfig(const VpnServer& server, const QString& clientId);
};
