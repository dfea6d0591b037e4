#include "platform/process_identity.h"

namespace zuvo::platform {

// The service's job object ends its children with it, so nothing is left to find.
std::optional<std::string> processIdentity(std::uint32_t) {
    return std::nullopt;
}

IdentifiedStop stopIdentifiedProcess(std::string_view, std::chrono::milliseconds) {
    return {};
}

} // namespace zuvo::platform
