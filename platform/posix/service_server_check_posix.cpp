/*
 * Returns an empty check for every service name on POSIX.
 */
#include "platform/service_server_check.h"

namespace zuvo::platform {

ipc::ServerCheck serviceServerCheck(std::string) {
    return {};
}

} // namespace zuvo::platform
