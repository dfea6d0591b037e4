#pragma once

#include "platform/process.h"
#include "service/operation_result.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace zuvo::service {

class ServiceLog;

struct EngineStatus {
    bool running = false;
    std::uint32_t code = 0; // kStillActive while running, else the exit or error code
};

// Owns the one engine process the service may have: starts it with a configuration from
// the data folder, reports whether it still runs, terminates it, and reads back its output.
class EngineSupervisor {
public:
    struct Settings {
        std::string enginePath;
        std::filesystem::path dataFolder;
        std::string workingDirectory;
        std::chrono::milliseconds startCheckDelay{700};
        std::chrono::milliseconds stopWait{5000};
    };

    static constexpr std::uint32_t kAccessDenied = 5;
    static constexpr std::size_t kErrorTextLimit = 8192;

    EngineSupervisor(Settings settings, ServiceLog& log);
    ~EngineSupervisor();

    OperationResult startEngine(std::u16string_view configPath);
    OperationResult stopEngine();
    EngineStatus queryEngine();
    std::u16string readEngineErrorText() const;

    std::filesystem::path outputLogPath() const;
    std::filesystem::path errorLogPath() const;

private:
    // The canonical form of a configuration path strictly inside the data folder, else
    // nullopt: the engine runs with the service's rights and must not read other files.
    std::optional<std::filesystem::path> resolveConfigPath(std::u16string_view configPath) const;

    Settings settings_;
    ServiceLog& log_;
    std::mutex lock_;                         // the engine lock
    std::optional<platform::Process> engine_; // the engine record
};

// The last `maxBytes` bytes of a file as text; invalid or cut UTF-8 becomes U+FFFD. Empty
// when the file cannot be read or is empty.
std::u16string readFileTail(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace zuvo::service
