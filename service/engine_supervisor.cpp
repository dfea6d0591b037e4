#include "service/engine_supervisor.h"

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/service_log.h"

#include <algorithm>

namespace zuvo::service {

namespace {

#ifdef _WIN32
constexpr const char* kEngineFileName = "xray.exe";
#else
constexpr const char* kEngineFileName = "xray";
#endif

bool sameElement(const std::filesystem::path& a, const std::filesystem::path& b) {
#ifdef _WIN32
    // Windows file names compare without regard to case.
    const auto& x = a.native();
    const auto& y = b.native();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](wchar_t l, wchar_t r) { return towlower(l) == towlower(r); });
#else
    return a == b;
#endif
}

} // namespace

EngineSupervisor::EngineSupervisor(Settings settings, ServiceLog& log)
    : settings_(std::move(settings)), log_(log) {}

EngineSupervisor::~EngineSupervisor() = default;

std::filesystem::path EngineSupervisor::outputLogPath() const {
    return settings_.dataFolder / "xray_runtime_error.log";
}

std::filesystem::path EngineSupervisor::errorLogPath() const {
    return settings_.dataFolder / "xray_error.log";
}

std::optional<std::filesystem::path>
EngineSupervisor::resolveConfigPath(std::u16string_view configPath) const {
    const auto resolvedFolder = platform::resolvedPath(settings_.dataFolder);
    if (!resolvedFolder) {
        return std::nullopt;
    }
    auto folder = *resolvedFolder;
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    const auto requested = platform::pathFromUtf8(platform::utf16ToUtf8(configPath));
    if (!requested.is_absolute()) {
        return std::nullopt;
    }
    const auto resolvedConfig = platform::resolvedPath(requested);
    if (!resolvedConfig) {
        return std::nullopt;
    }
    const auto& resolved = *resolvedConfig;
    auto inFolder = folder.begin();
    auto inResolved = resolved.begin();
    for (; inFolder != folder.end(); ++inFolder, ++inResolved) {
        if (inResolved == resolved.end() || !sameElement(*inFolder, *inResolved)) {
            return std::nullopt;
        }
    }
    if (inResolved == resolved.end() || !resolved.has_filename()) {
        return std::nullopt;
    }
    return resolved;
}

OperationResult EngineSupervisor::startEngine(std::u16string_view configPath) {
    const std::lock_guard guard(lock_);
    const auto config = resolveConfigPath(configPath);
    if (!config) {
        log_.writeServiceLog(u"[XRAY] refused a configuration outside the data folder: " +
                             std::u16string(configPath));
        return {false, kAccessDenied};
    }
    if (engine_) {
        const auto query = engine_->exitCode();
        if (query.ok && query.code == platform::kStillActive) {
            log_.writeServiceLog(std::string("[XRAY] ") + kEngineFileName + " already running.");
            return {true, 0};
        }
        engine_.reset();
    }

    std::error_code ignored;
    std::filesystem::create_directories(settings_.dataFolder, ignored);

    const std::string configText = platform::pathToUtf8(*config);
    platform::SpawnRequest request;
    request.executable = settings_.enginePath;
    request.arguments = {"run", "-config", configText};
    request.workingDirectory = settings_.workingDirectory;
    request.outputFile = platform::pathToUtf8(outputLogPath());

    platform::SpawnFailure failure;
    auto process = platform::Process::spawn(request, &failure);
    if (!process) {
        if (failure.stage == platform::SpawnFailure::Stage::Create) {
            log_.writeServiceLog(std::string("[XRAY] ") + platform::kSpawnFunctionName +
                                 " failed. Error=" + std::to_string(failure.errorCode));
        }
        return {false, failure.errorCode};
    }

    // An engine that rejects its configuration ends at once; waiting for the exit instead of
    // sleeping answers such a start without the full delay.
    if (process->waitForExit(settings_.startCheckDelay)) {
        const auto query = process->exitCode();
        if (query.ok && query.code != platform::kStillActive) {
            log_.writeServiceLog("[XRAY] exited immediately. Code=" + std::to_string(query.code));
            return {false, query.code};
        }
    }
    engine_ = std::move(process);
    log_.writeServiceLog(u"[XRAY] started successfully with config: " +
                         platform::utf8ToUtf16(configText));
    return {true, 0};
}

OperationResult EngineSupervisor::stopEngine() {
    const std::lock_guard guard(lock_);
    if (!engine_) {
        log_.writeServiceLog("[XRAY] stop requested, but no xray process exists.");
        return {true, 0};
    }
    const auto query = engine_->exitCode();
    if (query.ok && query.code == platform::kStillActive) {
        log_.writeServiceLog(std::string("[XRAY] terminating ") + kEngineFileName);
        engine_->terminate(settings_.stopWait, 0);
    }
    engine_.reset();
    log_.writeServiceLog("[XRAY] stopped.");
    return {true, 0};
}

EngineStatus EngineSupervisor::queryEngine() {
    const std::lock_guard guard(lock_);
    if (!engine_) {
        return {false, 0};
    }
    const auto query = engine_->exitCode();
    if (!query.ok) {
        return {false, query.code};
    }
    return {query.code == platform::kStillActive, query.code};
}

std::u16string EngineSupervisor::readEngineErrorText() const {
    auto text = readFileTail(outputLogPath(), kErrorTextLimit);
    if (text.empty()) {
        text = readFileTail(errorLogPath(), kErrorTextLimit);
    }
    return text;
}

std::u16string readFileTail(const std::filesystem::path& file, std::size_t maxBytes) {
    return platform::utf8ToUtf16(platform::readRegularFileTail(file, maxBytes));
}

} // namespace zuvo::service
