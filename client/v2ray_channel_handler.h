#pragma once

#include "channel/method_channel.h"
#include "client/service_pipe_client.h"
#include "client/v2ray_engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::client {

class NativeLog;

inline constexpr const char* kV2rayChannel = "v2ray";

// Native end of the "v2ray" channel: turns engine and route requests into service commands
// and keeps the UI's last configuration so the application rules can change without a new
// one. Runs on the channel thread only, one call at a time. A call still waiting for the
// service when the client closes outlives the channel's owner, so the handler owns or shares
// everything it uses.
class V2RayChannelHandler {
public:
    using ConfigFile = std::function<std::filesystem::path()>;

    // The application filter of a call, normalised.
    struct AppFilter {
        std::string mode;
        std::vector<std::string> apps;
    };

    V2RayChannelHandler(ServicePipeClient service, std::shared_ptr<NativeLog> log,
                        ConfigFile runtimeConfigFile);

    void handleV2rayCall(const channel::MethodCall& call,
                         std::unique_ptr<channel::MethodResult> result);

private:
    void start(const nlohmann::json& arguments, channel::MethodResult& result);
    void stop(channel::MethodResult& result);
    void isRunning(channel::MethodResult& result);
    void getXrayLastError(channel::MethodResult& result);
    void getLastNativeResponse(channel::MethodResult& result);
    void setAppRules(const nlohmann::json& arguments, channel::MethodResult& result);
    void runHelper(const nlohmann::json& arguments, channel::MethodResult& result);

    // The runtime configuration from baseConfigText_; on failure answers errorCode with the
    // failure text and returns nullopt.
    std::optional<std::string> buildFromBase(const AppFilter& filter, const char* errorCode,
                                             channel::MethodResult& result) const;
    ServiceResult sendStart(const std::filesystem::path& configPath);

    ServicePipeClient service_;
    std::shared_ptr<NativeLog> log_;
    ConfigFile runtimeConfigFile_;
    std::string baseConfigText_;
    std::optional<std::filesystem::path> runtimeConfigPath_;
    V2RayEngine engine_; // last: disposed of first, while the log is still there
};

// Installs a new handler of the "v2ray" channel (the previous one, and its engine object,
// are disposed of) talking to the service endpoint and data folder of this installation.
void registerV2rayChannel(channel::ChannelRegistry& registry);
void registerV2rayChannel(channel::ChannelRegistry& registry,
                          std::shared_ptr<V2RayChannelHandler> handler);

} // namespace zuvo::client
