#pragma once

#include "route-helper/ip_address.h"
#include "route-helper/wait_limit.h"

#include <memory>
#include <string>
#include <vector>

struct sd_bus;

namespace zuvo::route_helper {

// systemd-resolved, reached over the system bus (sd-bus; DBUS_SYSTEM_BUS_ADDRESS is honoured).
// Every call is asynchronous on the helper's side, so a stop or the limit ends the wait.
class ResolvedDns {
public:
    ~ResolvedDns();
    ResolvedDns(const ResolvedDns&) = delete;
    ResolvedDns& operator=(const ResolvedDns&) = delete;

    // nullptr when resolved does not run: no system bus, or nobody owns its name there.
    // `why` then says so for the log.
    static std::unique_ptr<ResolvedDns> connect(const WaitLimit& limit, std::string* why);

    // Makes the link's DNS servers the given ones for every domain ("~.", and the link the
    // default route for look-ups). Throws HelperError(DnsRefused).
    void useForAllDomains(int ifindex, const std::vector<IpAddress>& servers,
                          const WaitLimit& limit);

    // Gives the link back to resolved's own settings; a link resolved no longer knows (it is
    // gone) is fine. Throws HelperError(DnsRefused).
    void revert(int ifindex, const WaitLimit& limit);

private:
    explicit ResolvedDns(sd_bus* bus) : bus_(bus) {}

    sd_bus* bus_;
};

} // namespace zuvo::route_helper
