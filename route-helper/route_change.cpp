/*
 * Formats a RouteChange for log and error messages by visiting the variant with Describer, one
 * overload per alternative.
 */
#include "route-helper/route_change.h"

namespace zuvo::route_helper {

namespace {

struct Describer {
    std::string operator()(const RouteEntry& route) const {
        // The gateway is added only when it is set and the device only when its index is nonzero.
        // For example, a unicast /32 with ifindex 4 and no gateway ends in "/32 dev #4".
        std::string text = route.kind == RouteEntry::Kind::Unreachable ? "unreachable " : "";
        text += route.destination.text() + "/" + std::to_string(route.prefixLength);
        if (route.gateway) {
            text += " via " + route.gateway->text();
        }
        if (route.ifindex != 0) {
            text += " dev #" + std::to_string(route.ifindex);
        }
        return text;
    }
    std::string operator()(const TunnelDnsEntry& dns) const { return "DNS on " + dns.ifname; }
};

} // namespace

std::string describe(const RouteChange& change) {
    return std::visit(Describer{}, change);
}

} // namespace zuvo::route_helper
