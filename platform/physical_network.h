#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

namespace zuvo::platform {

// What the operating system says about the machine's physical network adapters.
struct PhysicalNetworkQuery {
    bool answered = false; // false: the query could not be made; `failure` says why
    bool up = false;       // some physical adapter is up (only when answered)
    std::string status;    // the query's own answer, trimmed and in upper case ("UP", "DOWN")
    std::string failure;

    static PhysicalNetworkQuery failed(std::string why) {
        PhysicalNetworkQuery query;
        query.failure = std::move(why);
        return query;
    }
};

// Most bytes of the query's output that are read; the rest is ignored.
inline constexpr std::size_t kPhysicalNetworkOutputLimit = 64 * 1024;

// Asks whether a physical network adapter is up. Windows runs Windows PowerShell's
// `Get-NetAdapter -Physical` query, killed after `limit` or as soon as `stop` is requested;
// Linux reads /sys/class/net (or the folder in ZUVO_VPN_SYSFS_NET_DIR): devices with a
// `device` link whose `operstate` is "up". Blocks the calling thread; never throws.
PhysicalNetworkQuery queryPhysicalNetwork(std::chrono::milliseconds limit,
                                          std::stop_token stop = {});

// Reads a query's output (standard output and standard error), trimmed and upper-cased: up
// when it holds "UP", down when it holds "DOWN", and no answer when it holds neither.
PhysicalNetworkQuery physicalNetworkAnswer(std::string output);

} // namespace zuvo::platform
