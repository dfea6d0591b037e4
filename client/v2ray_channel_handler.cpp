/*
 * Answers the calls of the "v2ray" channel by name, each through one private method that answers
 * the shared result before it returns. start keeps the UI's base configuration text in
 * baseConfigText_. It then builds a runtime configuration from that text with the call's
 * application filter, writes it to the path runtimeConfigFile_ gives, remembers that path and asks
 * the service to start the engine on it. setAppRules needs an earlier start: it rebuilds from the
 * kept text, rewrites the remembered file and restarts the engine. The other calls each send one
 * service command and turn its answer into the result.
 */
#include "client/v2ray_channel_handler.h"

#include "client/debug_output.h"
#include "client/native_log.h"
#include "client/program_data_folder.h"
#include "client/runtime_config.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/utf.h"

namespace zuvo::client {
namespace {

using nlohmann::json;

// A text argument counts only when the map holds a text under its key.
std::string textArgument(const json& arguments, const char* key, std::string fallback) {
    // Returns fallback when the arguments are not a map, lack the key or hold another type under
    // it, so a number under "action" reads as the fallback.
    if (arguments.is_object()) {
        if (auto it = arguments.find(key); it != arguments.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return fallback;
}

// Text items of the list, in order; items of other types are skipped.
std::vector<std::string> selectedApps(const json& arguments) {
    std::vector<std::string> apps;
    if (arguments.is_object()) {
        // A missing "selected_apps", or one that is not a list, gives an empty list.
        if (auto it = arguments.find("selected_apps"); it != arguments.end() && it->is_array()) {
            for (const json& item : *it) {
                if (item.is_string()) {
                    apps.push_back(item.get<std::string>());
                }
            }
        }
    }
    return apps;
}

V2RayChannelHandler::AppFilter readAppFilter(const json& arguments) {
    // The mode defaults to "allow" when it is absent, and mode and list both go through
    // normalizeAppFilter before any build uses them.
    V2RayChannelHandler::AppFilter filter{textArgument(arguments, "apps_filter_mode", "allow"),
                                          selectedApps(arguments)};
    normalizeAppFilter(filter.mode, filter.apps);
    return filter;
}

std::string messageOr(const ServiceResult& result, const char* fallback) {
    // An empty service message falls back to the caller's text, so every error answer carries some
    // message.
    return result.message.empty() ? fallback : result.message;
}

// Builds one line as the verb, one space, then the UTF-8 argument converted to UTF-16. For
// example, verb "route_start" with argument "vpn1" gives "route_start vpn1"; nothing is quoted
// here.
std::u16string command(std::u16string_view verb, std::string_view argument) {
    std::u16string line(verb);
    line += u' ';
    line += platform::utf8ToUtf16(argument);
    return line;
}

} // namespace

// engine_ is declared after log_, so log_ already holds the moved pointer when engine_ binds a
// reference to the log it points to.
V2RayChannelHandler::V2RayChannelHandler(ServicePipeClient service, std::shared_ptr<NativeLog> log,
                                         ConfigFile runtimeConfigFile)
    : service_(std::move(service)), log_(std::move(log)),
      runtimeConfigFile_(std::move(runtimeConfigFile)), engine_(*log_) {}

void V2RayChannelHandler::handleV2rayCall(const channel::MethodCall& call,
                                          std::unique_ptr<channel::MethodResult> result) {
    const std::string& method = call.method;
    // result is released when this returns, so every branch answers synchronously. "isRunning" and
    // "status" share one answer, and an unknown name gets notImplemented.
    if (method == "start") {
        start(call.arguments, *result);
    } else if (method == "stop") {
        stop(*result);
    } else if (method == "isRunning" || method == "status") {
        isRunning(*result);
    } else if (method == "getXrayLastError") {
        getXrayLastError(*result);
    } else if (method == "getLastNativeResponse") {
        getLastNativeResponse(*result);
    } else if (method == "setAppRules") {
        setAppRules(call.arguments, *result);
    } else if (method == "runHelper") {
        runHelper(call.arguments, *result);
    } else {
        result->notImplemented();
    }
}

std::optional<std::string> V2RayChannelHandler::buildFromBase(const AppFilter& filter,
                                                              const char* errorCode,
                                                              channel::MethodResult& result) const {
    // Only RuntimeConfigError becomes an error answer; any other exception passes on to the
    // caller.
    try {
        return engine_.buildRuntimeConfig(baseConfigText_, filter.mode, filter.apps);
    } catch (const RuntimeConfigError& e) {
        result.error(errorCode, e.what());
        return std::nullopt;
    }
}

ServiceResult V2RayChannelHandler::sendStart(const std::filesystem::path& configPath) {
    // Quoted: the data folder may contain spaces.
    std::string quoted(1, '"');
    // For example, the path C:\Data Folder\cfg.json goes out as xray_start "C:\Data
    // Folder\cfg.json".
    quoted += platform::pathToUtf8(configPath);
    quoted += '"';
    return service_.sendServiceCommand(command(u"xray_start", quoted));
}

void V2RayChannelHandler::start(const json& arguments, channel::MethodResult& result) {
    // "config_data" wins over "config", and with neither the text is empty. The text is kept even
    // when the build below fails, so a later setAppRules builds from it.
    baseConfigText_ = textArgument(arguments, "config_data", textArgument(arguments, "config", ""));
    const auto runtimeConfig =
        buildFromBase(readAppFilter(arguments), "CONFIG_BUILD_FAILED", result);
    if (!runtimeConfig) {
        return;
    }
    // runtimeConfigFile_ is asked anew on each start. The path is remembered before the write, so
    // setAppRules targets the same file even if this write fails.
    const std::filesystem::path path = runtimeConfigFile_();
    runtimeConfigPath_ = path;
    if (!platform::writeTextFile(path, *runtimeConfig)) {
        result.error("CONFIG_WRITE_FAILED", "Failed to write xray runtime config to ProgramData");
        return;
    }
    const ServiceResult started = sendStart(path);
    if (started.ok) {
        result.success(true);
    } else {
        result.error("START_FAILED", messageOr(started, "xray_start via service failed"));
    }
}

void V2RayChannelHandler::stop(channel::MethodResult& result) {
    log_->write("[v2ray_channel] stop called via service");
    const ServiceResult stopped = service_.sendServiceCommand(u"xray_stop");
    if (stopped.ok) {
        result.success(true);
    } else {
        result.error("STOP_FAILED", messageOr(stopped, "xray_stop via service failed"));
    }
}

void V2RayChannelHandler::isRunning(channel::MethodResult& result) {
    // An unreachable service means no engine the client can use: false, not an error.
    const ServiceResult status = service_.sendServiceCommand(u"xray_status");
    // Only the message is searched, whatever ok says, so any answer lacking "running=true", an
    // error text included, gives false.
    result.success(status.message.find("running=true") != std::string::npos);
}

void V2RayChannelHandler::getXrayLastError(channel::MethodResult& result) {
    // Only the engine's own text: the UI reads it for the cause of a failed tunnel, and an
    // unreachable service has none to give.
    const ServiceResult answer = service_.sendServiceCommand(u"xray_last_error");
    if (!answer.ok) {
        log_->write("[v2ray_channel] getXrayLastError: " + answer.message);
        // A failure is only logged and answered as success with empty text, never as an error.
        result.success(std::string());
        return;
    }
    result.success(std::string(answerMessage(answer.message)));
}

void V2RayChannelHandler::getLastNativeResponse(channel::MethodResult& result) {
    writeDebugOutput("[v2ray_channel] getLastNativeResponse called");
    result.success(service_.lastNativeResponse());
}

void V2RayChannelHandler::setAppRules(const json& arguments, channel::MethodResult& result) {
    const AppFilter filter = readAppFilter(arguments);
    // The filter is read first, but a call made before any start has an empty kept text and fails
    // without touching the file or the engine.
    if (baseConfigText_.empty()) {
        result.error("SET_RULES_FAILED", "No previous Xray base config available");
        return;
    }
    const auto runtimeConfig = buildFromBase(filter, "SET_RULES_FAILED", result);
    if (!runtimeConfig) {
        return;
    }
    // The path that start remembered is reused; runtimeConfigFile_ is asked here only when no
    // start got past its build.
    const std::filesystem::path path =
        runtimeConfigPath_ ? *runtimeConfigPath_ : runtimeConfigFile_();
    if (!platform::writeTextFile(path, *runtimeConfig)) {
        result.error("SET_RULES_FAILED", "Failed to write updated Xray runtime config");
        return;
    }
    // A running engine keeps its old configuration on a second start; stop it first.
    service_.sendServiceCommand(u"xray_stop");
    // The stop answer above is ignored, so the start is tried even when nothing was running.
    const ServiceResult started = sendStart(path);

    // The effective rules are logged whether or not the restart worked.
    std::string entry = "[v2ray_channel] Effective mode via service: " + filter.mode + "\n";
    for (const std::string& app : filter.apps) {
        entry += "[v2ray_channel] App rule: " + app + "\n";
    }
    log_->write(entry);

    if (started.ok) {
        result.success(true);
    } else {
        result.error("SET_RULES_FAILED",
                     messageOr(started, "xray restart after setAppRules failed"));
    }
}

void V2RayChannelHandler::runHelper(const json& arguments, channel::MethodResult& result) {
    // Without "action" the helper is started. "start" and "stop" map to the route verbs, and any
    // other action text is sent as the verb itself.
    const std::string action = textArgument(arguments, "action", "start");
    const std::string serverHost = textArgument(arguments, "serverHost", "");
    // "timeoutMs" is the UI's own wait; the service bounds the helper run itself.
    if (serverHost.empty()) {
        result.error("HELPER_FAILED", "Missing serverHost");
        return;
    }
    const std::u16string verb = action == "start"  ? u"route_start"
                                : action == "stop" ? u"route_stop"
                                                   : platform::utf8ToUtf16(action);
    // The helper's verdict travels in the map, also when it failed.
    result.success(service_.sendServiceCommand(command(verb, serverHost)).toJson());
}

void registerV2rayChannel(channel::ChannelRegistry& registry,
                          std::shared_ptr<V2RayChannelHandler> handler) {
    // The lambda holds its own reference to the handler, so the handler lives as long as the
    // registered function, or any copy of it, does.
    registry.setHandler(kV2rayChannel,
                        [handler = std::move(handler)](const channel::MethodCall& call,
                                                       std::unique_ptr<channel::MethodResult> r) {
                            handler->handleV2rayCall(call, std::move(r));
                        });
}

void registerV2rayChannel(channel::ChannelRegistry& registry) {
    // The plain function runtimeConfigFile is stored as the ConfigFile, so each start asks it for
    // the path again.
    registerV2rayChannel(registry, std::make_shared<V2RayChannelHandler>(
                                       ServicePipeClient(platform::serviceEndpointName()),
                                       NativeLog::process(), &runtimeConfigFile));
}

} // namespace zuvo::client
