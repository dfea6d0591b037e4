#include "client/program_data_folder.h"

#include "platform/paths.h"

#include <system_error>

namespace zuvo::client {

std::filesystem::path programDataFolder() {
    // The same folder the service takes (and on Windows makes, with its access rules).
    const std::filesystem::path folder = platform::serviceDataFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path runtimeConfigFile() {
    return programDataFolder() / "xray_config_runtime.json";
}

} // namespace zuvo::client
