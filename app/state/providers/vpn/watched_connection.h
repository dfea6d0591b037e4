#pragma once

#include "model/user.h"
#include "model/vpn_server.h"

#include <QCoroTask>
#include <optional>

// What the internet watchdog sees of the connection it watches and what it may do to it:
// judge the tunnel, stop it for a reconnect, bring it back, and say why it is down. The
// connection holder answers these; the watchdog never touches the holder's own state.
class WatchedConnection {
public:
    // The state is connected or the engine is known to run.
    virtual bool isConnected() const = 0;
    // The server a reconnect goes to; none when no server is selected.
    virtual std::optional<VpnServer> reconnectServer() const = 0;

    // One verification of traffic through the tunnel; never fails.
    virtual QCoro::Task<bool> checkVpnInternet() const = 0;
    // The machine is online (connectivity and a DNS look-up); never fails.
    virtual QCoro::Task<bool> hasRealInternet() const = 0;

    // The tunnel carries nothing: stop it, keeping the watchdog, and say so.
    virtual QCoro::Task<> stopBecauseTunnelLost() = 0;
    // The physical network is gone: stop, keeping the watchdog, and mark it as not running.
    virtual QCoro::Task<> stopBecausePhysicalNetworkLost() = 0;
    // A reconnect attempt: connect again for `user`, to `server`.
    virtual QCoro::Task<> reconnect(std::optional<User> user, VpnServer server) = 0;
    // The watchdog has given up reconnecting.
    virtual void reconnectGaveUp() = 0;

protected:
    ~WatchedConnection() = default;
};
