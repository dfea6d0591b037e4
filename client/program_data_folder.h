#pragma once

#include <filesystem>

namespace zuvo::client {

// The data folder shared with the service (platform::serviceDataFolder), where the runtime
// configuration goes; created when missing (a failure shows up when the file is written).
std::filesystem::path programDataFolder();

// programDataFolder() / "xray_config_runtime.json"
std::filesystem::path runtimeConfigFile();

} // namespace zuvo::client
