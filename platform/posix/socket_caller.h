#pragma once

#include "platform/caller.h"

// POSIX back end only.
namespace zuvo::platform::posix {

// The client at the other end of a connected Unix socket, as the kernel recorded it when the
// client connected. An unknown caller (Caller::known() false) when the kernel cannot say.
Caller socketCaller(int fd);

} // namespace zuvo::platform::posix
