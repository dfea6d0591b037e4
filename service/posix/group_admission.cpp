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
    // The service's own account can do whatever the service does anyway; admitting it keeps
    // the demo (run as the user) working where the group exists too.
    if (caller.administrator || caller.account == owner_) {
        return true;
    }
    return groupId_ && std::ranges::find(caller.groupIds, *groupId_) != caller.groupIds.end();
}

std::unique_ptr<CallerAdmission> systemCallerAdmission() {
    return std::make_unique<GroupAdmission>(platform::posix::serviceGroupId(), geteuid());
}

} // namespace zuvo::service
