#include "service/posix/group_admission.h"

#include "platform/posix/service_group.h"

#include <algorithm>
#include <string>
#include <unistd.h>

namespace zuvo::service {

GroupAdmission::GroupAdmission(std::optional<std::uint32_t> groupId, std::uint32_t ownerId)
    : groupId_(groupId), owner_(std::to_string(ownerId)) {}

bool GroupAdmission::admits(const platform::Caller& caller) const {
    if (!caller.known()) {
        return false;
    }
    if (caller.administrator) {
        return true;
    }
    if (!groupId_) {
        return caller.account == owner_;
    }
    return std::ranges::find(caller.groupIds, *groupId_) != caller.groupIds.end();
}

std::unique_ptr<CallerAdmission> systemCallerAdmission() {
    return std::make_unique<GroupAdmission>(platform::posix::serviceGroupId(), geteuid());
}

} // namespace zuvo::service
