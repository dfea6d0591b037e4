#include "client/v2ray_engine.h"

#include "client/native_log.h"
#include "client/runtime_config.h"

namespace zuvo::client {

V2RayEngine::~V2RayEngine() {
    log_.write("[V2RayEngine] stop xray.exe called");
    log_.write("[V2RayEngine] xray.exe stopped");
}

std::string V2RayEngine::buildRuntimeConfig(std::string_view baseConfig, std::string_view mode,
                                            const std::vector<std::string>& applications) const {
    return client::buildRuntimeConfig(baseConfig, mode, applications);
}

} // namespace zuvo::client
