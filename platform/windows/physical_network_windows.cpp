#include "platform/physical_network.h"

// winsock2.h must come before windows.h, and the IP helper headers after both; ws2ipdef.h
// brings in the interface table of netioapi.h.
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
// clang-format on
#include <vector>

namespace zuvo::platform {

namespace {

// Adapters the system counts as hardware: what `Get-NetAdapter -Physical` lists, without
// starting a PowerShell for it. Virtual switches, tunnels (the VPN's own adapter included) and
// loopback are not.
bool isHardware(const IP_ADAPTER_ADDRESSES& adapter) {
    if (adapter.IfType == IF_TYPE_SOFTWARE_LOOPBACK || adapter.IfType == IF_TYPE_TUNNEL) {
        return false;
    }
    MIB_IF_ROW2 row{};
    row.InterfaceLuid = adapter.Luid;
    return GetIfEntry2(&row) == NO_ERROR && row.InterfaceAndOperStatusFlags.HardwareInterface;
}

} // namespace

PhysicalNetworkQuery queryPhysicalNetwork(std::chrono::milliseconds, std::stop_token stop) {
    if (stop.stop_requested()) {
        return PhysicalNetworkQuery::failed("stopped");
    }
    constexpr ULONG kFlags = GAA_FLAG_SKIP_UNICAST | GAA_FLAG_SKIP_ANYCAST |
                             GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // The list may grow between asking for its size and reading it.
    std::vector<unsigned char> buffer;
    ULONG size = 16 * 1024;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result =
            GetAdaptersAddresses(AF_UNSPEC, kFlags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR && result != ERROR_NO_DATA) {
        return PhysicalNetworkQuery::failed("GetAdaptersAddresses failed. Error=" +
                                            std::to_string(result));
    }
    bool up = false;
    if (result == NO_ERROR) {
        for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
             adapter != nullptr && !up; adapter = adapter->Next) {
            up = adapter->OperStatus == IfOperStatusUp && isHardware(*adapter);
        }
    }
    return physicalNetworkAnswer(up ? "UP" : "DOWN");
}

} // namespace zuvo::platform
