#pragma once

#include "service/operation_result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace zuvo::service {

struct EngineStatus {
    bool running = false;
    std::uint32_t code = 0; // kStillActive while running, else the exit or error code
};

// What the dispatcher asks of the engine. EngineSupervisor does it with the real process;
// tests and fuzzing put a stand-in behind the same calls.
class EngineOperations {
public:
    virtual ~EngineOperations() = default;

    virtual OperationResult startEngine(const std::filesystem::path& configPath) = 0;
    virtual OperationResult stopEngine() = 0;
    virtual EngineStatus queryEngine() = 0;
    virtual std::u16string readEngineErrorText() const = 0;
};

} // namespace zuvo::service
