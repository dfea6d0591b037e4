#pragma once

#include <optional>
#include <sys/types.h>

// POSIX back end only.
namespace zuvo::platform::posix {

// The group whose members may use the service: ZUVO_VPN_GROUP (a group name or a numeric
// id) when set, else "zuvo-vpn". nullopt when no such group exists.
std::optional<gid_t> serviceGroupId();

} // namespace zuvo::platform::posix
