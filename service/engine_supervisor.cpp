/*
 * Runs the engine as one child process: reads the client's configuration from the data folder,
 * writes the rewritten one into the private folder, starts the engine without privileges and
 * watches its first moments before reporting success. Every public call takes lock_, so start,
 * stop and query never interleave. The identity of a started engine is recorded in xray_engine.id,
 * so that one left behind by a service that was killed can be found and stopped on the next start
 * or by stopLeftoverEngine. Each run appends a marker line to both engine logs, and
 * readEngineErrorText returns only what followed the last marker.
 */
#include "service/engine_supervisor.h"

#include "platform/files.h"
#include "platform/log_line.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "platform/utf.h"
#include "service/engine_run_config.h"
#include "service/service_log.h"
#include "service/service_settings.h"

namespace zuvo::service {

namespace {

// A record is one short line; anything longer is not one of ours.
constexpr std::size_t kEngineRecordLimit = 256;

OperationResult failure(std::uint32_t code) {
    return {false, code};
}

// What follows the last run marker's line; all of the text when it holds none.
std::u16string currentRun(const std::u16string& text) {
    // For example, "old\n<marker line>\nnew" gives "new".
    const std::u16string marker = platform::utf8ToUtf16(EngineSupervisor::kRunMarker);
    const auto at = text.rfind(marker);
    if (at == std::u16string::npos) {
        return text;
    }
    const auto end = text.find(u'\n', at + marker.size());
    // A marker whose line has no line end yet has nothing after it, so the result is empty.
    return end == std::u16string::npos ? std::u16string() : text.substr(end + 1);
}

constexpr std::chrono::milliseconds kStartCheckPoll{20};

std::string withoutLineEnd(std::string text) {
    // Both CR and LF are stripped, so a record ending in either does not carry it into the
    // identity.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

} // namespace

EngineSupervisor::EngineSupervisor(Settings settings, ServiceLog& log)
    : settings_(std::move(settings)), log_(log) {}

EngineSupervisor::~EngineSupervisor() = default;

std::filesystem::path EngineSupervisor::runConfigPath() const {
    return settings_.privateFolder / "xray_config.json";
}

std::filesystem::path EngineSupervisor::outputLogPath() const {
    return settings_.privateFolder / "xray_runtime_error.log";
}

std::filesystem::path EngineSupervisor::errorLogPath() const {
    return settings_.privateFolder / "xray_error.log";
}

std::uint32_t EngineSupervisor::prepareDataFolder() {
    const auto code = platform::prepareDataFolder(settings_.dataFolder);
    if (code != 0) {
        log_.writeServiceLog(u"[XRAY] cannot use the data folder " +
                             platform::pathToUtf16(settings_.dataFolder) + u". Error=" +
                             platform::utf8ToUtf16(std::to_string(code)));
    }
    return code;
}

std::filesystem::path EngineSupervisor::engineRecordPath() const {
    return settings_.privateFolder / "xray_engine.id";
}

std::uint32_t EngineSupervisor::stopLeftoverEngine() {
    const std::lock_guard guard(lock_);
    // While this service holds an engine, the record is that engine's own, so nothing is stopped.
    return engine_ ? 0 : stopRecordedEngine();
}

std::uint32_t EngineSupervisor::stopRecordedEngine() {
    const std::string record =
        withoutLineEnd(platform::readRegularFileTail(engineRecordPath(), kEngineRecordLimit));
    // An empty record means no engine was recorded, so there is nothing to stop.
    if (record.empty()) {
        return 0;
    }
    using Outcome = platform::IdentifiedStop::Outcome;
    const auto stop = platform::stopIdentifiedProcess(record, settings_.stopWait);
    const std::string process =
        " left running by an earlier run (process " + std::to_string(stop.processId) + ")";
    // On failure the record is kept, so a later start or stopLeftoverEngine can try again.
    if (stop.outcome == Outcome::Failed) {
        log_.writeServiceLog(std::string("[XRAY] cannot stop ") + platform::kEngineFileName +
                             process + ". Error=" + std::to_string(stop.errorCode));
        return stop.errorCode;
    }
    if (stop.outcome == Outcome::Stopped) {
        log_.writeServiceLog(std::string("[XRAY] stopped ") + platform::kEngineFileName + process +
                             ".");
    }
    // The record is removed whether the process was stopped now or no longer needed stopping.
    forgetEngine();
    return 0;
}

void EngineSupervisor::recordEngine(std::uint32_t processId) {
    // Nothing is written when no identity is found; a write that fails is only logged and the
    // start goes on.
    if (const auto identity = platform::processIdentity(processId)) {
        std::uint32_t error = 0;
        if (!platform::writeTextFile(engineRecordPath(), *identity + "\n", &error)) {
            log_.writeServiceLog("[XRAY] cannot record the engine. Error=" + std::to_string(error));
        }
    }
}

void EngineSupervisor::forgetEngine() {
    std::error_code ignored;
    // Errors are ignored: a record that is already gone counts as forgotten.
    std::filesystem::remove(engineRecordPath(), ignored);
}

std::uint32_t EngineSupervisor::preparePrivateFolder() {
    const auto code = platform::preparePrivateFolder(settings_.privateFolder);
    if (code != 0) {
        log_.writeServiceLog(u"[XRAY] cannot use the private folder " +
                             platform::pathToUtf16(settings_.privateFolder) + u". Error=" +
                             platform::utf8ToUtf16(std::to_string(code)));
    }
    return code;
}

void EngineSupervisor::beginRun() {
    for (const auto& log : {outputLogPath(), errorLogPath()}) {
        std::string line = platform::formatLogLine(platform::localTimeNow(), kRunMarker);
        // On a line of its own, also after a run that ended in the middle of one.
        const std::string last = platform::readRegularFileTail(log, 1);
        if (!last.empty() && last.back() != '\n') {
            line.insert(line.begin(), '\n');
        }
        platform::appendToFile(log, line);
    }
}

EngineSupervisor::RunConfig
EngineSupervisor::readRunConfig(const std::filesystem::path& configPath) {
    using Outcome = platform::FileBelowRead::Outcome;
    const std::u16string requested = platform::pathToUtf16(configPath);
    // Reads the configuration only below the data folder and at most kConfigLimit bytes.
    auto read = platform::readFileBelow(settings_.dataFolder, configPath, kConfigLimit);
    switch (read.outcome) {
    case Outcome::Refused:
        log_.writeServiceLog(u"[XRAY] refused a configuration outside the data folder: " +
                             requested);
        // A RunConfig holds the text, the refusal and its reason; a refused or unreadable path
        // carries no reason, so nothing is written to the engine's output log for it.
        return {{}, failure(kAccessDenied), {}};
    case Outcome::Failed:
        log_.writeServiceLog(u"[XRAY] cannot read the configuration " + requested + u". Error=" +
                             platform::utf8ToUtf16(std::to_string(read.errorCode)));
        return {{}, failure(read.errorCode), {}};
    case Outcome::TooLarge: {
        const std::string reason = "larger than " + std::to_string(kConfigLimit) + " bytes";
        log_.writeServiceLog(u"[XRAY] refused a configuration " + platform::utf8ToUtf16(reason) +
                             u": " + requested);
        return {{}, failure(kFileTooLarge), reason};
    }
    case Outcome::Read:
        break;
    }
    try {
        // No refusal and no reason: the rewritten text is all there is.
        return {engineRunConfig(read.bytes, settings_.privateFolder), std::nullopt, {}};
    } catch (const EngineConfigError& error) {
        log_.writeServiceLog(u"[XRAY] refused a configuration that is not usable: " + requested);
        return {{}, failure(kInvalidData), error.what()};
    }
}

OperationResult EngineSupervisor::startEngine(const std::filesystem::path& configPath) {
    const std::lock_guard guard(lock_);
    // The private folder is prepared first: the rewritten configuration points the engine's logs
    // into it and is written there.
    if (const auto code = preparePrivateFolder(); code != 0) {
        return failure(code);
    }
    // A refused configuration is refused also while an engine runs.
    const auto config = readRunConfig(configPath);
    if (config.refusal) {
        // A new run marker is written even for a refusal, so readEngineErrorText shows this reason
        // and not an earlier run's text.
        beginRun();
        if (!config.reason.empty()) {
            platform::appendToFile(outputLogPath(),
                                   std::string(kServiceName) +
                                       ": configuration refused: " + config.reason + "\n");
        }
        return *config.refusal;
    }
    // An engine still running is kept and success is returned, and the new configuration is not
    // used; one that has ended is dropped along with its record.
    if (engine_) {
        const auto query = engine_->exitCode();
        if (query.ok && query.code == platform::kStillActive) {
            log_.writeServiceLog(std::string("[XRAY] ") + platform::kEngineFileName +
                                 " already running.");
            return {true, 0};
        }
        engine_.reset();
        forgetEngine();
    }
    // Any engine recorded by an earlier run of the service is stopped before a new one is spawned.
    if (const auto code = stopRecordedEngine(); code != 0) {
        return failure(code);
    }

    std::uint32_t writeError = 0;
    // Written only after the checks above, so the configuration file of a running engine is never
    // replaced under it.
    if (!platform::writeTextFile(runConfigPath(), config.text, &writeError)) {
        log_.writeServiceLog("[XRAY] cannot write the engine's configuration. Error=" +
                             std::to_string(writeError));
        return failure(writeError);
    }

    // The marker goes in before the spawn, so everything the engine prints follows it.
    beginRun();
    platform::SpawnRequest request;
    request.executable = settings_.enginePath;
    request.arguments = {"run", "-config", platform::pathToUtf8(runConfigPath())};
    request.workingDirectory = settings_.workingDirectory;
    request.outputFile = platform::pathToUtf8(outputLogPath());
    request.endsWithParent = true;
    request.withoutPrivileges = true;

    // Taken after the marker was written, so only the engine's own output makes the file grow past
    // it.
    const auto outputBefore = platform::regularFileSize(outputLogPath()).value_or(0);
    platform::SpawnFailure spawnFailure;
    auto process = platform::Process::spawn(request, &spawnFailure);
    if (!process) {
        // Only a failure to create the process is logged; any other stage just returns its error
        // code.
        if (spawnFailure.stage == platform::SpawnFailure::Stage::Create) {
            log_.writeServiceLog(std::string("[XRAY] ") + platform::kSpawnFunctionName +
                                 " failed. Error=" + std::to_string(spawnFailure.errorCode));
        }
        return failure(spawnFailure.errorCode);
    }
    // Recorded before anything else: the service may be killed at any moment from here on.
    recordEngine(process->id());

    // engine_ is set only once the start check says the engine is running.
    switch (checkStart(*process, outputBefore)) {
    case StartCheck::Ended: {
        const auto query = process->exitCode();
        log_.writeServiceLog("[XRAY] exited immediately. Code=" + std::to_string(query.code));
        forgetEngine();
        return failure(query.code);
    }
    case StartCheck::Stopped:
        // The engine is killed and forgotten, so a service that is stopping leaves nothing
        // running.
        process->terminate(settings_.stopWait);
        forgetEngine();
        log_.writeServiceLog("[XRAY] start abandoned: the service is stopping.");
        return failure(kOperationAborted);
    case StartCheck::Running:
        break;
    }
    engine_ = std::move(process);
    log_.writeServiceLog(u"[XRAY] started successfully with config: " +
                         platform::pathToUtf16(configPath));
    return {true, 0};
}

// A busy or scanned machine can take seconds before a new process runs code of its own, so the
// check delay counts from when the engine began: its first output (the engine names its version
// before it reads its configuration), or the end of the begin limit for one that stays silent.
EngineSupervisor::StartCheck EngineSupervisor::checkStart(platform::Process& engine,
                                                          std::uint64_t outputBefore) {
    using Clock = std::chrono::steady_clock;
    // For example, with a begin limit of 10 s and a check delay of 1 s, first output at 3 s ends
    // the check at 4 s, and an engine that stays silent is checked until 11 s.
    const auto beginBy = Clock::now() + settings_.beginLimit;
    std::optional<Clock::time_point> checkUntil;
    for (;;) {
        // The stop request is looked at each round, so at least every 20 ms.
        if (stop_ != nullptr && stop_->requested()) {
            return StartCheck::Stopped;
        }
        const auto now = Clock::now();
        if (!checkUntil &&
            (now >= beginBy ||
             platform::regularFileSize(outputLogPath()).value_or(0) > outputBefore)) {
            checkUntil = now + settings_.startCheckDelay;
        }
        if (checkUntil && now >= *checkUntil) {
            break;
        }
        // Each wait lasts at most 20 ms, or less when the current limit is nearer; true means the
        // engine exited.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(checkUntil.value_or(beginBy) - now);
        if (engine.waitForExit(std::min(left, kStartCheckPoll))) {
            return StartCheck::Ended;
        }
    }
    // Never "started" for an engine that has ended by the time the answer goes out.
    const auto query = engine.exitCode();
    // A query that fails counts as Running.
    return query.ok && query.code != platform::kStillActive ? StartCheck::Ended
                                                            : StartCheck::Running;
}

OperationResult EngineSupervisor::stopEngine() {
    const std::lock_guard guard(lock_);
    if (!engine_) {
        log_.writeServiceLog("[XRAY] stop requested, but no xray process exists.");
        // With no engine held the stop succeeds and the record is left as it is.
        return {true, 0};
    }
    const auto query = engine_->exitCode();
    // A failed query counts as not running: nothing is terminated, but the engine is still dropped
    // and forgotten.
    const bool running = query.ok && query.code == platform::kStillActive;
    if (running) {
        log_.writeServiceLog(std::string("[XRAY] terminating ") + platform::kEngineFileName);
        engine_->terminate(settings_.stopWait);
    }
    engine_.reset();
    forgetEngine();
    if (running) {
        log_.writeServiceLog("[XRAY] stopped.");
    } else {
        log_.writeServiceLog(std::string("[XRAY] ") + platform::kEngineFileName +
                             " was no longer running; its record is cleared.");
    }
    return {true, 0};
}

EngineStatus EngineSupervisor::queryEngine() {
    const std::lock_guard guard(lock_);
    if (!engine_) {
        return {false, 0};
    }
    const auto query = engine_->exitCode();
    // A failed query is reported as not running, with the query's code.
    if (!query.ok) {
        return {false, query.code};
    }
    return {query.code == platform::kStillActive, query.code};
}

std::u16string EngineSupervisor::readEngineErrorText() const {
    // The engine prints its start-up to the output log and what goes wrong while it runs to
    // its error log: the two together say why a tunnel failed.
    std::u16string text = currentRun(readFileTail(outputLogPath(), kErrorTextLimit));
    const std::u16string errors = currentRun(readFileTail(errorLogPath(), kErrorTextLimit));
    // A line end is put between the two, so the error log's text starts on a line of its own.
    if (!text.empty() && !errors.empty() && text.back() != u'\n') {
        text += u'\n';
    }
    return text + errors;
}

std::u16string readFileTail(const std::filesystem::path& file, std::size_t maxBytes) {
    // Reads at most maxBytes from the end of the file and converts them from UTF-8.
    return platform::utf8ToUtf16(platform::readRegularFileTail(file, maxBytes));
}

} // namespace zuvo::service
