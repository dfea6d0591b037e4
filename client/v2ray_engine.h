#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo::client {

class NativeLog;

// The client program's handle on the engine. The engine process belongs to the service, so
// this object holds no process: it builds runtime configurations, and its end is only logged
// (leaving the client program must not stop the tunnel).
class V2RayEngine {
public:
    explicit V2RayEngine(NativeLog& log) : log_(log) {}
    ~V2RayEngine();
    V2RayEngine(const V2RayEngine&) = delete;
    V2RayEngine& operator=(const V2RayEngine&) = delete;

    // See buildRuntimeConfig in runtime_config.h; throws RuntimeConfigError.
    std::string buildRuntimeConfig(std::string_view baseConfig, std::string_view mode,
                                   const std::vector<std::string>& applications) const;

private:
    NativeLog& log_;
};

} // namespace zuvo::client
