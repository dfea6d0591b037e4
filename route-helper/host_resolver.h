#pragma once

#include "route-helper/ip_address.h"
#include "route-helper/wait_limit.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zuvo::route_helper {

inline constexpr std::size_t kMaxServerAddresses = 16;

// The server's addresses: the literal itself, or what the system's name service answers for
// the name (IPv4 and IPv6, in its order, without repeats, at most kMaxServerAddresses).
// Throws HelperError(HostNotResolved) when there is none or no answer within the limit.
std::vector<IpAddress> resolveHost(const std::string& host, const WaitLimit& limit);

} // namespace zuvo::route_helper
