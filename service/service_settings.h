#pragma once

#include "platform/paths.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zuvo::service {

inline constexpr const char* kServiceName = platform::kServiceName;

// Where the service listens, keeps its data and finds its executables. The defaults are the
// installed locations; ZUVO_VPN_* environment variables override them for tests and the demo.
struct ServiceSettings {
    std::string endpointName;
    std::filesystem::path dataFolder;    // where the client leaves the engine's configuration
    std::filesystem::path privateFolder; // the engine's copy of it and its logs; service only
    std::string enginePath;              // default: beside the service
    std::string routeHelperPath;         // default: beside the service
    std::string workingDirectory;        // of the children: the service's own folder
    std::optional<std::filesystem::path> logFile; // nullopt: logging off
    std::uintmax_t logSizeLimit = 1024 * 1024;    // then it moves to "<logFile>.1"
    std::chrono::milliseconds routeHelperTimeout{70000};

    static ServiceSettings fromEnvironment();
};

} // namespace zuvo::service
