/*
 * Forwards runtime configuration builds unchanged to client::buildRuntimeConfig, and on
 * destruction only logs that the engine file stays with the service.
 */
#include "client/v2ray_engine.h"

#include "client/native_log.h"
#include "client/runtime_config.h"
#include "platform/paths.h"

namespace zuvo::client {

V2RayEngine::~V2RayEngine() {
    log_.write(std::string("[V2RayEngine] released; ") + platform::kEngineFileName +
               " stays with the service as it is");
}

std::string V2RayEngine::buildRuntimeConfig(std::string_view baseConfig, std::string_view mode,
                                            const std::vector<std::string>& applications) const {
    return client::buildRuntimeConfig(baseConfig, mode, applications);
}

} // namespace zuvo::client
