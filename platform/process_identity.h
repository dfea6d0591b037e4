#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::platform {

// A text that names one process for good: its id, when it started and (POSIX) the boot it
// started in, so that a later process given the same id never matches it. nullopt when the
// process is gone or the system cannot tell (Windows, where the service's job object ends
// its children instead).
std::optional<std::string> processIdentity(std::uint32_t processId);

struct IdentifiedStop {
    enum class Outcome {
        NotRunning, // no process matches the identity (also: not a valid identity)
        Stopped,
        Failed, // errorCode says why
    };
    Outcome outcome = Outcome::NotRunning;
    std::uint32_t processId = 0;
    std::uint32_t errorCode = 0;
};

// Ends the process that `identity` names, if it still runs: asks it to end, and kills it when
// it has not after `grace`. A process that merely has the same id is never touched.
IdentifiedStop stopIdentifiedProcess(std::string_view identity, std::chrono::milliseconds grace);

} // namespace zuvo::platform
