#pragma once

#include "platform/posix/file_descriptor.h"

#include <string>

namespace zuvo::route_helper::testing {

// The addresses of the test network.
inline constexpr const char* kUplink = "uplink0";
inline constexpr const char* kTunnel = "zuvo_vpn0";
inline constexpr const char* kGateway4 = "10.77.0.1";
inline constexpr const char* kGateway6 = "fd77::1";

// A network namespace of the test's own, as a machine on a LAN sees it: loopback, the uplink
// veth uplink0 (10.77.0.2/24 and fd77::2/64, default routes via .1 and fd77::1, the peer end
// up beside it) and, on request, the tunnel device zuvo_vpn0, held open by the test as the
// engine holds it. The destructor deletes the namespace with everything in it, also when an
// assertion failed half-way; namespaces left by a test process that was killed are deleted by
// the next one.
class TestNetwork {
public:
    // Empty when this process may make network namespaces, else why not (tests skip).
    static std::string unavailableReason();

    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    const std::string& name() const { return name_; }

    // The tunnel comes up as the engine brings it: 198.18.0.1/30, and fd18::1/64 when asked.
    void addTunnel(bool withIpv6);
    // Closing the device's descriptor deletes it, as when the engine ends.
    void removeTunnel();

    // /etc/hosts inside the namespace (`ip netns exec` lays /etc/netns/<name>/hosts over it).
    void setHosts(const std::string& text);

    // Where the kernel sends a packet for `address` now: "via 10.77.0.1 dev uplink0",
    // "dev zuvo_vpn0", "local", "unreachable" or "no route".
    std::string pathTo(const std::string& address) const;

    // The main routing tables of both families, as `ip route show` prints them.
    std::string mainTables() const;

    // `ip route show` of the main table restricted to the helper's own routes.
    std::string helperRoutes() const;

    // The interface index of a device in the namespace.
    int ifindex(const std::string& device) const;

    // Adds a route as some other program would (`ip route add <route>`).
    void addForeignRoute(const std::string& route);

private:
    std::string ip(const std::string& arguments) const;

    std::string name_;
    platform::posix::FileDescriptor tunnel_;
};

} // namespace zuvo::route_helper::testing
