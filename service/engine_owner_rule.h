#pragma once

#include "platform/caller.h"

#include <string>

namespace zuvo::service {

// An engine started by one logon session may be stopped or replaced, and its routes changed,
// only by that session or an administrator: one user's client must not tear down another's
// tunnel. An engine that no longer runs belongs to no one.
class EngineOwnerRule {
public:
    bool allows(const platform::Caller& caller, bool engineRunning) const;

    void engineStartedBy(const platform::Caller& caller);
    void engineStopped();

    // The session that started the engine; empty when none is known.
    const std::string& ownerSession() const { return owner_; }

private:
    std::string owner_;
};

} // namespace zuvo::service
