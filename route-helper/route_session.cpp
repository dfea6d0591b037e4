#include "route-helper/route_session.h"

#include "route-helper/helper_error.h"
#include "route-helper/host_resolver.h"
#include "route-helper/resolved_dns.h"

#include <cstdio>
#include <linux/rtnetlink.h>
#include <memory>

namespace zuvo::route_helper {

namespace {

using namespace std::chrono_literals;

// The service kills a helper after 70 s: a start ends (undoing included) well before that.
constexpr auto kRunLimit = 50s;
constexpr auto kUndoLimit = 15s;
constexpr auto kResolveLimit = 10s;
constexpr auto kStepLimit = 5s;

void note(const std::string& text) {
    std::fprintf(stderr, "pathmender: %s\n", text.c_str());
}

RouteEntry halfOfTheAddressSpace(IpAddress::Family family, bool upperHalf, int ifindex) {
    std::uint8_t bytes[16] = {};
    bytes[0] = upperHalf ? 0x80 : 0x00;
    RouteEntry route;
    route.kind = ifindex != 0 ? RouteEntry::Kind::Unicast : RouteEntry::Kind::Unreachable;
    route.destination = IpAddress::fromBytes(family, bytes);
    route.prefixLength = 1;
    route.ifindex = ifindex;
    return route;
}

} // namespace

RouteSession::RouteSession(const StateStore& store, KernelRoutes& kernel, const StopSignal& stop,
                           SessionSettings settings)
    : store_(store), kernel_(kernel), stop_(stop), settings_(std::move(settings)) {}

void RouteSession::start(const std::string& host) {
    const WaitLimit run{Clock::now() + kRunLimit, &stop_};
    // A start without a stop in between, or a run that crashed: begin from a clean table.
    if (auto previous = store_.load()) {
        undo(std::move(*previous));
    }
    const auto addresses = resolveHost(host, run.within(kResolveLimit));

    HelperState state{host, {}};
    try {
        const auto tunnelNow = kernel_.link(settings_.tunnelName, run.within(kStepLimit));
        addRecorded(state, serverRoutes(addresses, tunnelNow, run), false, run);
        const auto tunnel =
            kernel_.waitForLinkUp(settings_.tunnelName, run.within(settings_.tunnelWait));
        if (!tunnel) {
            throw HelperError(ExitCode::NoTunnel, "the tunnel device " + settings_.tunnelName +
                                                      " did not come up in time");
        }
        addRecorded(state, tunnelRoutes(*tunnel, run), true, run);
        useTunnelDns(state, *tunnel, run);
    } catch (const HelperError&) {
        try {
            undo(std::move(state));
        } catch (const HelperError& left) {
            note("could not undo everything: " + std::string(left.what()));
        }
        throw;
    }
}

ExitCode RouteSession::stop() {
    auto state = store_.load();
    if (!state) {
        return ExitCode::NothingToRemove;
    }
    const bool nothing = state->changes.empty();
    undo(std::move(*state));
    return nothing ? ExitCode::NothingToRemove : ExitCode::Success;
}

std::vector<RouteEntry> RouteSession::serverRoutes(const std::vector<IpAddress>& addresses,
                                                   const std::optional<LinkState>& tunnel,
                                                   const WaitLimit& limit) {
    std::vector<RouteEntry> routes;
    bool reachable = false;
    for (const auto& address : addresses) {
        // Asked before any change of ours, so this is the uplink that carries it now.
        const auto current = kernel_.lookup(address, limit.within(kStepLimit));
        if (!current) {
            continue; // e.g. an IPv6 address of the server on a machine without IPv6
        }
        if (current->type == RTN_LOCAL) {
            reachable = true; // this machine: never routed anywhere
            continue;
        }
        if (current->type != RTN_UNICAST || current->ifindex == 0) {
            continue;
        }
        if (tunnel && current->ifindex == tunnel->ifindex) {
            throw HelperError(ExitCode::NoUplink,
                              address.text() + " is routed into the tunnel already");
        }
        reachable = true;
        RouteEntry route;
        route.destination = address;
        route.prefixLength = address.maxPrefixLength();
        route.gateway = current->gateway;
        route.ifindex = current->ifindex;
        routes.push_back(route);
    }
    if (!reachable) {
        throw HelperError(ExitCode::NoUplink, "no route to any address of the server");
    }
    return routes;
}

std::vector<RouteEntry> RouteSession::tunnelRoutes(const LinkState& tunnel,
                                                   const WaitLimit& limit) {
    // Two halves of the address space are more specific than any default route, so they win
    // over the user's own without replacing it, and the LAN's routes stay more specific still.
    // IPv6 goes into the tunnel when the tunnel carries it; otherwise it is unreachable while
    // the tunnel is up (applications fall back to IPv4 at once) instead of leaking around it.
    const int ipv6Device =
        kernel_.hasGlobalIpv6(tunnel.ifindex, limit.within(kStepLimit)) ? tunnel.ifindex : 0;
    return {
        halfOfTheAddressSpace(IpAddress::Family::V4, false, tunnel.ifindex),
        halfOfTheAddressSpace(IpAddress::Family::V4, true, tunnel.ifindex),
        halfOfTheAddressSpace(IpAddress::Family::V6, false, ipv6Device),
        halfOfTheAddressSpace(IpAddress::Family::V6, true, ipv6Device),
    };
}

void RouteSession::addRecorded(HelperState& state, const std::vector<RouteEntry>& routes,
                               bool ownDestinations, const WaitLimit& limit) {
    if (routes.empty()) {
        return;
    }
    state.changes.insert(state.changes.end(), routes.begin(), routes.end());
    store_.save(state);
    for (const auto& route : routes) {
        const auto result = kernel_.add(route, limit.within(kStepLimit));
        if (result == KernelRoutes::AddResult::Exists && ownDestinations) {
            throw HelperError(ExitCode::KernelRefused, "another route for " +
                                                           route.destination.text() + "/" +
                                                           std::to_string(route.prefixLength) +
                                                           " is in place (another VPN?)");
        }
    }
}

void RouteSession::useTunnelDns(HelperState& state, const LinkState& tunnel,
                                const WaitLimit& limit) {
    std::string why;
    const auto resolved = ResolvedDns::connect(limit.within(kStepLimit), &why);
    if (!resolved) {
        note("DNS left as it is: " + why);
        return;
    }
    state.changes.emplace_back(TunnelDnsEntry{tunnel.ifindex, tunnel.name});
    store_.save(state);
    resolved->useForAllDomains(tunnel.ifindex, settings_.dnsServers, limit.within(kStepLimit));
}

void RouteSession::undo(HelperState state) {
    // Not stoppable: a stop during undo would leave half a tunnel behind.
    const WaitLimit limit{Clock::now() + kUndoLimit, nullptr};
    std::vector<RouteChange> left;
    std::optional<HelperError> firstFailure;
    std::unique_ptr<ResolvedDns> resolved;
    bool resolvedAsked = false;
    for (auto change = state.changes.rbegin(); change != state.changes.rend(); ++change) {
        try {
            if (const auto* route = std::get_if<RouteEntry>(&*change)) {
                kernel_.remove(*route, limit.within(kStepLimit));
                continue;
            }
            const auto& dns = std::get<TunnelDnsEntry>(*change);
            // A device that is gone took resolved's settings for it along.
            const auto link = kernel_.link(dns.ifindex, limit.within(kStepLimit));
            if (!link || link->name != dns.ifname) {
                continue;
            }
            if (!resolvedAsked) {
                std::string why;
                resolved = ResolvedDns::connect(limit.within(kStepLimit), &why);
                resolvedAsked = true;
            }
            if (resolved) {
                resolved->revert(dns.ifindex, limit.within(kStepLimit));
            }
        } catch (const HelperError& failure) {
            if (!firstFailure) {
                firstFailure = failure;
            }
            left.insert(left.begin(), *change);
        }
    }
    if (left.empty()) {
        store_.remove();
        return;
    }
    state.changes = std::move(left);
    store_.save(state);
    throw *firstFailure;
}

} // namespace zuvo::route_helper
