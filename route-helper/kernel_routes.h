#pragma once

#include "route-helper/ip_address.h"
#include "route-helper/netlink_socket.h"
#include "route-helper/route_change.h"
#include "route-helper/wait_limit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::route_helper {

// Marks every route the helper adds (a value no routing daemon uses), so that a removal
// matches only routes of ours.
inline constexpr std::uint8_t kRouteProtocol = 90;

struct LinkState {
    int ifindex = 0;
    std::string name;
    bool up = false;
};

// The kernel's choice for one destination now, as `ip route get` shows it.
struct RouteLookup {
    std::uint8_t type = 0; // RTN_UNICAST, RTN_LOCAL, ...
    int ifindex = 0;
    std::optional<IpAddress> gateway;
};

// Routes and links through rtnetlink. Failures throw HelperError: NotPermitted without
// CAP_NET_ADMIN, KernelRefused for any other refusal or a kernel that does not answer in time.
class KernelRoutes {
public:
    explicit KernelRoutes(NetlinkSocket& socket) : socket_(socket) {}

    // nullopt when the kernel has no route to the address.
    std::optional<RouteLookup> lookup(const IpAddress& destination, const WaitLimit& limit);

    enum class AddResult { Added, Exists, FamilyDisabled };
    // Exists: a route with the same destination and metric is in the table already.
    // FamilyDisabled: the kernel runs without IPv6, so there is nothing to route.
    AddResult add(const RouteEntry& route, const WaitLimit& limit);

    // False when no such route of ours is there (any more), e.g. its device is gone.
    bool remove(const RouteEntry& route, const WaitLimit& limit);

    std::optional<LinkState> link(std::string_view name, const WaitLimit& limit);
    std::optional<LinkState> link(int ifindex, const WaitLimit& limit);

    // Waits until the device exists and is up; nullopt when the limit came first.
    std::optional<LinkState> waitForLinkUp(std::string_view name, const WaitLimit& limit);

    // True when the device has an IPv6 address of global scope.
    bool hasGlobalIpv6(int ifindex, const WaitLimit& limit);

private:
    std::optional<LinkState> queryLink(int ifindex, std::string_view name, const WaitLimit& limit);

    NetlinkSocket& socket_;
};

} // namespace zuvo::route_helper
