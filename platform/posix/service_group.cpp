#include "platform/posix/service_group.h"

#include "platform/paths.h"

#include <charconv>
#include <grp.h>
#include <string>
#include <vector>

namespace zuvo::platform::posix {

namespace {

constexpr const char* kDefaultGroup = "zuvo-vpn";

std::optional<gid_t> groupNamed(const std::string& name) {
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    while (getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1U << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found == nullptr) {
        return std::nullopt;
    }
    return found->gr_gid;
}

} // namespace

std::optional<gid_t> serviceGroupId() {
    const std::string name = environmentValue("ZUVO_VPN_GROUP").value_or(kDefaultGroup);
    // A number names the group directly, so tests need no entry in the group database.
    gid_t id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (error == std::errc() && end == name.data() + name.size()) {
        // -1 means "no change" to chown.
        return id == static_cast<gid_t>(-1) ? std::nullopt : std::optional<gid_t>(id);
    }
    return groupNamed(name);
}

} // namespace zuvo::platform::posix
