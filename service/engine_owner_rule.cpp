/*
 * Lets a caller change the engine when it isn't running, no owner is recorded, the caller is an
 * administrator, or the caller's logon session matches the owner's.
 */
#include "service/engine_owner_rule.h"

namespace zuvo::service {

bool EngineOwnerRule::allows(const platform::Caller& caller, bool engineRunning) const {
    return !engineRunning || owner_.empty() || caller.administrator ||
           caller.logonSession == owner_;
}

void EngineOwnerRule::engineStartedBy(const platform::Caller& caller) {
    owner_ = caller.logonSession;
}

void EngineOwnerRule::engineStopped() {
    owner_.clear();
}

} // namespace zuvo::service
