#pragma once

#include <cstdint>

namespace zuvo::service {

// What an engine or route-helper operation hands back to the dispatcher.
struct OperationResult {
    bool ok = false;
    std::uint32_t code = 0; // exit code or system error code
};

} // namespace zuvo::service
