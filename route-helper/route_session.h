#pragma once

#include "route-helper/exit_codes.h"
#include "route-helper/ip_address.h"
#include "route-helper/kernel_routes.h"
#include "route-helper/state_file.h"
#include "route-helper/wait_limit.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::route_helper {

struct SessionSettings {
    std::string tunnelName = "zuvo_vpn0";
    std::chrono::milliseconds tunnelWait{20000};
    std::vector<IpAddress> dnsServers; // what the engine resolves with
};

// start and stop. Every change start makes is recorded in the state file before it is made,
// so stop (or a start that fails or is stopped) removes exactly what the record holds, also
// after a crash or a kill.
class RouteSession {
public:
    RouteSession(const StateStore& store, KernelRoutes& kernel, const StopSignal& stop,
                 SessionSettings settings);

    // Routes the server's addresses around the tunnel and everything else into it, IPv6
    // included, and points systemd-resolved at the tunnel's DNS. Whatever a previous start
    // left is removed first. Throws HelperError after undoing its own changes.
    void start(const std::string& host);

    // Success, or NothingToRemove when no start left anything. Throws HelperError when a
    // change could not be undone; the state file then keeps what is left.
    ExitCode stop();

private:
    std::vector<RouteEntry> serverRoutes(const std::vector<IpAddress>& addresses,
                                         const std::optional<LinkState>& tunnel,
                                         const WaitLimit& limit);
    std::vector<RouteEntry> tunnelRoutes(const LinkState& tunnel, const WaitLimit& limit);
    // Records the routes, then adds them; `ownDestinations`: a route that is already there
    // belongs to someone else and would take the traffic, so start fails.
    void addRecorded(HelperState& state, const std::vector<RouteEntry>& routes,
                     bool ownDestinations, const WaitLimit& limit);
    void useTunnelDns(HelperState& state, const LinkState& tunnel, const WaitLimit& limit);
    void undo(HelperState state);

    const StateStore& store_;
    KernelRoutes& kernel_;
    const StopSignal& stop_;
    SessionSettings settings_;
};

} // namespace zuvo::route_helper
