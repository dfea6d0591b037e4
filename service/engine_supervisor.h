#pragma once

#include "platform/ipc.h"
#include "platform/process.h"
#include "service/engine_operations.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::service {

class ServiceLog;

// Owns the one engine process the service may have: starts it with a configuration from the
// data folder, reports whether it still runs, terminates it, and reads back its output.
//
// The data folder is open to the service's users, so the engine never reads anything there:
// the service reads the requested file itself, following no link, and starts the engine on
// its own copy in the private folder, where the engine's logs live too.
class EngineSupervisor final : public EngineOperations {
public:
    struct Settings {
        std::string enginePath;
        std::filesystem::path dataFolder;    // configurations are taken from here only
        std::filesystem::path privateFolder; // only the service writes here
        std::string workingDirectory;
        std::chrono::milliseconds startCheckDelay{700};
        // How long a new engine may take to begin (its first output) before the check delay
        // counts from then on anyway.
        std::chrono::milliseconds beginLimit{15000};
        std::chrono::milliseconds stopWait{5000};
    };

    // Codes that refuse a configuration: Windows system error codes on every platform, the
    // codes the client knows.
    static constexpr std::uint32_t kAccessDenied = 5;
    static constexpr std::uint32_t kInvalidData = 13;
    static constexpr std::uint32_t kFileTooLarge = 223;
    static constexpr std::uint32_t kOperationAborted = 995; // a start cut short by a stop
    static constexpr std::size_t kErrorTextLimit = 8192;
    // Both engine logs carry on across runs; every new run begins with a line holding this in
    // each, and only what follows the last such line is read back.
    static constexpr std::string_view kRunMarker = "ZuvoVPNService: a new engine run begins";
    static constexpr std::size_t kConfigLimit = 1024 * 1024;

    EngineSupervisor(Settings settings, ServiceLog& log);
    ~EngineSupervisor() override;

    // Makes the data folder the folder its users share (platform::prepareDataFolder); logs a
    // refusal. Done when the service starts, before any client can have made it.
    std::uint32_t prepareDataFolder();

    // Creates the private folder owner-only, or makes an existing one so; logs a refusal.
    // Every start does this too; doing it when the service starts leaves no one the time
    // to take the name first.
    std::uint32_t preparePrivateFolder();

    // A start that is still checking its engine when `stop` is raised gives up: the engine is
    // ended and the start answers kOperationAborted.
    void setStopSignal(const platform::ipc::StopSignal* stop) { stop_ = stop; }

    // Stops the engine an earlier run of the service recorded and left running (it was killed
    // too hard to stop it), so that there are never two. 0, or the system error code when it
    // could not be stopped; every start tries again until it is.
    std::uint32_t stopLeftoverEngine();

    OperationResult startEngine(const std::filesystem::path& configPath) override;
    OperationResult stopEngine() override;
    EngineStatus queryEngine() override;
    // What the engine wrote in the current run: its output log, then its own error log.
    std::u16string readEngineErrorText() const override;

    std::filesystem::path runConfigPath() const;
    std::filesystem::path outputLogPath() const;
    std::filesystem::path errorLogPath() const;
    // Names the running engine (platform/process_identity.h) while one runs.
    std::filesystem::path engineRecordPath() const;

private:
    // The text the engine is to run with, or the answer that refuses the start and the
    // reason to leave where `xray_last_error` finds it (empty: none to leave).
    struct RunConfig {
        std::string text;
        std::optional<OperationResult> refusal;
        std::string reason;
    };
    RunConfig readRunConfig(const std::filesystem::path& configPath);

    // Marks both logs, so that nothing an earlier run wrote is read back as this run's.
    void beginRun();

    enum class StartCheck { Running, Ended, Stopped };
    // Watches a new engine until it has run for the check delay since it began; the output
    // log's size before the start tells when it has begun.
    StartCheck checkStart(platform::Process& engine, std::uint64_t outputBefore);

    // Under the engine lock.
    std::uint32_t stopRecordedEngine();
    void recordEngine(std::uint32_t processId);
    void forgetEngine();

    Settings settings_;
    ServiceLog& log_;
    std::mutex lock_;                         // the engine lock
    std::optional<platform::Process> engine_; // the engine record
    const platform::ipc::StopSignal* stop_ = nullptr;
};

// The last `maxBytes` bytes of a file as text; invalid or cut UTF-8 becomes U+FFFD. Empty
// when the file cannot be read or is empty.
std::u16string readFileTail(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace zuvo::service
