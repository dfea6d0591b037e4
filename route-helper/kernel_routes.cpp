/*
 * Talks rtnetlink through libmnl to look up, add and remove routes in the main table and to query
 * links and IPv6 addresses. Each request is built in a fresh RequestBuffer and sent with
 * socket_.request under a WaitLimit, and a callback parses the replies. The answer's errno is then
 * sorted into the outcomes callers expect (no route, already there, already gone, family not
 * supported) and the rest. refused turns the rest into a HelperError: NotPermitted for EPERM or
 * EACCES, KernelRefused for any other errno. waitForLinkUp combines link queries with a second
 * socket that listens for link changes.
 */
#include "route-helper/kernel_routes.h"

#include "route-helper/helper_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <vector>

namespace zuvo::route_helper {

namespace {

// The least time one link query inside waitForLinkUp gets, even when the overall deadline is
// nearer.
constexpr std::chrono::seconds kLookLimit{5};

// One request buffer, big enough for any message built here.
class RequestBuffer {
public:
    RequestBuffer() : bytes_(MNL_SOCKET_BUFFER_SIZE) {}

    // Writes a new header at the start of the buffer, so a buffer holds one message at a time.
    nlmsghdr* start(std::uint16_t type, std::uint16_t flags = 0) {
        auto* header = mnl_nlmsg_put_header(bytes_.data());
        header->nlmsg_type = type;
        header->nlmsg_flags = flags;
        return header;
    }

private:
    std::vector<char> bytes_;
};

// The message reads like "adding route ...: Operation not permitted", followed by the kernel's own
// text in parentheses when it sent any.
[[noreturn]] void refused(const std::string& what, const NetlinkSocket::Answer& answer) {
    std::string message = what + ": " + std::strerror(answer.error);
    if (!answer.kernelMessage.empty()) {
        message += " (" + answer.kernelMessage + ")";
    }
    const bool permission = answer.error == EPERM || answer.error == EACCES;
    throw HelperError(permission ? ExitCode::NotPermitted : ExitCode::KernelRefused, message);
}

// The attribute's length follows the family: 4 bytes for IPv4, 16 for IPv6.
void putAddress(nlmsghdr* header, std::uint16_t type, const IpAddress& address) {
    mnl_attr_put(header, type, address.size(), address.data());
}

// Fills in everything but the destination's own attributes for a change of `route`.
nlmsghdr* routeMessage(RequestBuffer& buffer, std::uint16_t type, std::uint16_t flags,
                       const RouteEntry& route, bool removal) {
    auto* header = buffer.start(type, flags);
    auto* message = static_cast<rtmsg*>(mnl_nlmsg_put_extra_header(header, sizeof(rtmsg)));
    message->rtm_family = static_cast<unsigned char>(route.destination.addressFamily());
    message->rtm_dst_len = route.prefixLength;
    message->rtm_table = RT_TABLE_MAIN;
    message->rtm_protocol = kRouteProtocol;
    const bool unreachable = route.kind == RouteEntry::Kind::Unreachable;
    message->rtm_type = unreachable ? RTN_UNREACHABLE : RTN_UNICAST;
    // A removal matches any scope, as `ip route del` does; an added route through a gateway
    // reaches beyond the link, one without stays on it.
    if (removal) {
        message->rtm_scope = RT_SCOPE_NOWHERE;
    } else {
        // For example, a route with a gateway gets universe scope, a route given only an output
        // device gets link scope, and an unreachable route gets universe scope.
        message->rtm_scope = unreachable || route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
    }
    putAddress(header, RTA_DST, route.destination);
    if (route.gateway) {
        putAddress(header, RTA_GATEWAY, *route.gateway);
    }
    // An ifindex of 0 stands for no device, so no RTA_OIF is sent.
    if (route.ifindex != 0) {
        mnl_attr_put_u32(header, RTA_OIF, static_cast<std::uint32_t>(route.ifindex));
    }
    return header;
}

// Any reply other than RTM_NEWLINK gives nullopt. `name` stays empty when IFLA_IFNAME is missing
// or not NUL-terminated.
std::optional<LinkState> parseLink(const nlmsghdr* header) {
    if (header->nlmsg_type != RTM_NEWLINK) {
        return std::nullopt;
    }
    const auto* info = static_cast<const ifinfomsg*>(mnl_nlmsg_get_payload(header));
    LinkState link{info->ifi_index, {}, (info->ifi_flags & IFF_UP) != 0};
    mnl_attr_parse(
        header, sizeof(ifinfomsg),
        [](const nlattr* attribute, void* data) {
            if (mnl_attr_get_type(attribute) == IFLA_IFNAME &&
                mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) >= 0) {
                static_cast<LinkState*>(data)->name = mnl_attr_get_str(attribute);
            }
            return MNL_CB_OK;
        },
        &link);
    return link;
}

} // namespace

// Asks the kernel which route it would use for the single address (prefix 32 or 128), without
// changing anything.
std::optional<RouteLookup> KernelRoutes::lookup(const IpAddress& destination,
                                                const WaitLimit& limit) {
    RequestBuffer buffer;
    auto* header = buffer.start(RTM_GETROUTE);
    auto* message = static_cast<rtmsg*>(mnl_nlmsg_put_extra_header(header, sizeof(rtmsg)));
    message->rtm_family = static_cast<unsigned char>(destination.addressFamily());
    message->rtm_dst_len = destination.maxPrefixLength();
    putAddress(header, RTA_DST, destination);

    // The attribute callback is a captureless lambda passed to libmnl as a C function pointer, so
    // everything it needs, the family included, travels in this struct through the data pointer.
    struct Parsed {
        RouteLookup lookup;
        IpAddress::Family family;
        bool seen = false;
        bool unsupported = false;
    } parsed{{}, destination.family()};
    const auto answer = socket_.request(
        header,
        [&parsed](const nlmsghdr* reply) {
            if (reply->nlmsg_type != RTM_NEWROUTE) {
                return;
            }
            const auto* route = static_cast<const rtmsg*>(mnl_nlmsg_get_payload(reply));
            // Records that a route reply arrived, so an answer without one can be told apart from
            // a route with no attributes.
            parsed.seen = true;
            parsed.lookup.type = route->rtm_type;
            mnl_attr_parse(
                reply, sizeof(rtmsg),
                [](const nlattr* attribute, void* data) {
                    auto& into = *static_cast<Parsed*>(data);
                    const auto length = mnl_attr_get_payload_len(attribute);
                    switch (mnl_attr_get_type(attribute)) {
                    case RTA_OIF:
                        if (mnl_attr_validate(attribute, MNL_TYPE_U32) >= 0) {
                            into.lookup.ifindex = static_cast<int>(mnl_attr_get_u32(attribute));
                        }
                        break;
                    case RTA_GATEWAY:
                        // A gateway is copied only when its length matches the destination's
                        // family, 4 or 16 bytes.
                        if (length == IpAddress::any(into.family).size()) {
                            into.lookup.gateway =
                                IpAddress::fromBytes(into.family, mnl_attr_get_payload(attribute));
                        }
                        break;
                    case RTA_VIA: // a gateway of the other family: not one we can copy
                    // A route with several next hops has no single gateway and device to copy;
                    // like RTA_VIA it makes the lookup give nullopt.
                    case RTA_MULTIPATH:
                        into.unsupported = true;
                        break;
                    default:
                        break;
                    }
                    return MNL_CB_OK;
                },
                &parsed);
        },
        limit);
    // Unreachable, prohibited or no route at all.
    if (answer.error == ENETUNREACH || answer.error == EHOSTUNREACH || answer.error == EACCES ||
        answer.error == EINVAL || answer.error == ESRCH) {
        return std::nullopt;
    }
    if (answer.error != 0) {
        refused("route lookup for " + destination.text(), answer);
    }
    // A missing reply and an unsupported next hop give the same nullopt as no route at all.
    if (!parsed.seen || parsed.unsupported) {
        return std::nullopt;
    }
    return parsed.lookup;
}

KernelRoutes::AddResult KernelRoutes::add(const RouteEntry& route, const WaitLimit& limit) {
    RequestBuffer buffer;
    auto* header =
        routeMessage(buffer, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL, route, /*removal=*/false);
    const auto answer = socket_.request(
        header, [](const nlmsghdr*) {}, limit);
    if (answer.error == EEXIST) {
        return AddResult::Exists;
    }
    // The kernel answers EAFNOSUPPORT when the address family is not supported; this is returned
    // rather than thrown.
    if (answer.error == EAFNOSUPPORT) {
        return AddResult::FamilyDisabled;
    }
    if (answer.error != 0) {
        refused("adding route " + describe(route), answer);
    }
    return AddResult::Added;
}

bool KernelRoutes::remove(const RouteEntry& route, const WaitLimit& limit) {
    RequestBuffer buffer;
    auto* header = routeMessage(buffer, RTM_DELROUTE, 0, route, /*removal=*/true);
    const auto answer = socket_.request(
        header, [](const nlmsghdr*) {}, limit);
    // A route or device that is already gone gives false rather than an error, so removing the
    // same route twice does not throw.
    if (answer.error == ESRCH || answer.error == ENOENT || answer.error == ENODEV ||
        answer.error == EAFNOSUPPORT) {
        return false;
    }
    if (answer.error != 0) {
        refused("removing route " + describe(route), answer);
    }
    return true;
}

std::optional<LinkState> KernelRoutes::link(std::string_view name, const WaitLimit& limit) {
    return queryLink(0, name, limit);
}

std::optional<LinkState> KernelRoutes::link(int ifindex, const WaitLimit& limit) {
    return queryLink(ifindex, {}, limit);
}

std::optional<LinkState> KernelRoutes::queryLink(int ifindex, std::string_view name,
                                                 const WaitLimit& limit) {
    // No device name has IFNAMSIZ characters or more, so the kernel is not asked.
    if (name.size() >= IFNAMSIZ) {
        return std::nullopt;
    }
    RequestBuffer buffer;
    auto* header = buffer.start(RTM_GETLINK);
    auto* info = static_cast<ifinfomsg*>(mnl_nlmsg_put_extra_header(header, sizeof(ifinfomsg)));
    info->ifi_family = AF_UNSPEC;
    // With ifindex 0 the kernel finds the device by the IFLA_IFNAME attribute; with a nonzero
    // index and no name, by the index.
    info->ifi_index = ifindex;
    if (!name.empty()) {
        mnl_attr_put_strz(header, IFLA_IFNAME, std::string(name).c_str());
    }
    std::optional<LinkState> found;
    const auto answer = socket_.request(
        header, [&found](const nlmsghdr* reply) { found = parseLink(reply); }, limit);
    // ENODEV means no such device and gives nullopt; any other error throws through refused.
    if (answer.error == ENODEV) {
        return std::nullopt;
    }
    if (answer.error != 0) {
        refused("looking up a network device", answer);
    }
    return found;
}

std::optional<LinkState> KernelRoutes::waitForLinkUp(std::string_view name,
                                                     const WaitLimit& limit) {
    // Listening starts before the first look, so no change between the two goes unheard.
    NetlinkSocket changes(RTMGRP_LINK);
    for (;;) {
        // A look that straddles the end of the wait still gets its answer: the wait ends
        // with "no tunnel", not with a kernel that seemed not to answer.
        const WaitLimit look{std::max(limit.deadline, Clock::now() + kLookLimit), limit.stop};
        if (auto state = link(name, look); state && state->up) {
            return state;
        }
        // The content of a change does not matter: any link message wakes the loop to query again.
        // A false from receive (limit or stop) ends the wait.
        if (!changes.receive([](const nlmsghdr*) {}, limit)) {
            return std::nullopt;
        }
    }
}

// Dumps every IPv6 address and matches the device, universe scope and no failed duplicate
// detection; a tentative address is not excluded.
bool KernelRoutes::hasGlobalIpv6(int ifindex, const WaitLimit& limit) {
    RequestBuffer buffer;
    auto* header = buffer.start(RTM_GETADDR, NLM_F_DUMP);
    auto* request = static_cast<ifaddrmsg*>(mnl_nlmsg_put_extra_header(header, sizeof(ifaddrmsg)));
    request->ifa_family = AF_INET6;
    bool found = false;
    const auto answer = socket_.request(
        header,
        [&found, ifindex](const nlmsghdr* reply) {
            if (reply->nlmsg_type != RTM_NEWADDR) {
                return;
            }
            const auto* address = static_cast<const ifaddrmsg*>(mnl_nlmsg_get_payload(reply));
            if (static_cast<int>(address->ifa_index) == ifindex &&
                address->ifa_scope == RT_SCOPE_UNIVERSE &&
                !(address->ifa_flags & IFA_F_DADFAILED)) {
                found = true;
            }
        },
        limit);
    if (answer.error != 0) {
        refused("listing IPv6 addresses", answer);
    }
    return found;
}

} // namespace zuvo::route_helper
