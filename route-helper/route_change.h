#pragma once

#include "route-helper/ip_address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zuvo::route_helper {

// A route the helper adds to the main table (always with its own protocol number, so that
// removing it can never take away a route someone else added with the same destination).
struct RouteEntry {
    enum class Kind : std::uint8_t { Unicast, Unreachable };

    Kind kind = Kind::Unicast;
    IpAddress destination = IpAddress::any(IpAddress::Family::V4);
    std::uint8_t prefixLength = 0;
    std::optional<IpAddress> gateway;
    int ifindex = 0; // 0 for an unreachable route

    friend bool operator==(const RouteEntry&, const RouteEntry&) = default;
};

// systemd-resolved was told to use the tunnel's DNS on this link.
struct TunnelDnsEntry {
    int ifindex = 0;
    std::string ifname;

    friend bool operator==(const TunnelDnsEntry&, const TunnelDnsEntry&) = default;
};

using RouteChange = std::variant<RouteEntry, TunnelDnsEntry>;

// For messages: "203.0.113.10/32 via 10.77.0.1 dev #3", "unreachable ::/1", "DNS on zuvo_vpn0".
std::string describe(const RouteChange& change);

} // namespace zuvo::route_helper
