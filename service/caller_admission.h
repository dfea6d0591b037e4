#pragma once

#include "platform/caller.h"

#include <memory>

namespace zuvo::service {

// Who may talk to the service at all; everyone else is answered access denied.
class CallerAdmission {
public:
    virtual ~CallerAdmission() = default;
    virtual bool admits(const platform::Caller& caller) const = 0;
};

// This system's rule, read once when the service starts: on POSIX root, a member of the
// service's group, or the socket's owner (the service's own account; the demo runs as the
// user); on Windows the installed client program beside the service.
std::unique_ptr<CallerAdmission> systemCallerAdmission();

} // namespace zuvo::service
