#pragma once

#include "service/caller_admission.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::service {

// POSIX: root, the members of the service's group, and the account the service (and so its
// socket) runs as.
class GroupAdmission final : public CallerAdmission {
public:
    GroupAdmission(std::optional<std::uint32_t> groupId, std::uint32_t ownerId);

    bool admits(const platform::Caller& caller) const override;

private:
    std::optional<std::uint32_t> groupId_;
    std::string owner_;
};

} // namespace zuvo::service
