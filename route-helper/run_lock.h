#pragma once

#include "platform/posix/file_descriptor.h"

#include <filesystem>

namespace zuvo::route_helper {

// The folder of the helper's state and lock: ZUVO_VPN_RUN_DIR, else /run/zuvo-vpn.
std::filesystem::path runFolder();

// One helper run at a time: holds the lock file in the run folder (created, 0755, when
// missing) until destroyed; a killed run's lock goes with it. Throws HelperError: Busy when
// another run holds it, StateFile when the folder or the lock file cannot be made.
class RunLock {
public:
    explicit RunLock(const std::filesystem::path& folder);

private:
    platform::posix::FileDescriptor fd_;
};

} // namespace zuvo::route_helper
