#pragma once

#include "platform/ipc.h"

#include <string>

namespace zuvo::platform {

// What a client of the service checks before it sends anything. On Windows the pipe's server
// must be the process of the running service `serviceName`: anyone may create a pipe while
// the service is down, and only the service manager says which process the service is. It
// refuses with ERROR_SERVICE_NOT_ACTIVE when the service does not run and ERROR_ACCESS_DENIED
// for another process. Elsewhere no check: the socket lies in a folder only root can write.
ipc::ServerCheck serviceServerCheck(std::string serviceName);

} // namespace zuvo::platform
