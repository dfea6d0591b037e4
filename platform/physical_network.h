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

// Asks whether a physical network adapter is up. Windows asks the IP helper for the adapters
// the system counts as hardware (those `Get-NetAdapter -Physical` lists); Linux reads
// /sys/class/net (or the folder in ZUVO_VPN_SYSFS_NET_DIR): devices with a `device` link whose
// `operstate` is "up". Both answer at once; a stop requested before the call ends it with no
// answer. Never throws.
PhysicalNetworkQuery queryPhysicalNetwork(std::chrono::milliseconds limit,
                                          std::stop_token stop = {});

// Reads a query's answer, trimmed and upper-cased: up when it holds "UP", down when it holds
// "DOWN", and no answer when it holds neither.
PhysicalNetworkQuery physicalNetworkAnswer(std::string output);

} // namespace zuvo::platform
