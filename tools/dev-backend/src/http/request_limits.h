#pragma once

#include <cstddef>

namespace zuvo::devbackend {

// How much of a request the server reads before it refuses it.
struct RequestLimits {
    std::size_t maxHeadBytes = 32 * 1024;   // request line and header fields together (431)
    std::size_t maxTargetBytes = 8 * 1024;  // path and query (414)
    std::size_t maxHeaderFields = 100;      // (431)
    std::size_t maxBodyBytes = 1024 * 1024; // both as sent and once decompressed (413)
};

} // namespace zuvo::devbackend
