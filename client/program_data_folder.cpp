#include "client/program_data_folder.h"

#include "platform/paths.h"
#include "platform/utf.h"

#include <system_error>

namespace zuvo::client {
namespace {

std::filesystem::path defaultFolder() {
#ifdef _WIN32
    // MAX_PATH bounds what the system itself would accept for the base folder.
    constexpr std::size_t kMaxPath = 260;
    std::filesystem::path base = L"C:\\ProgramData";
    if (auto value = platform::environmentValue("ProgramData");
        value && platform::utf8ToUtf16(*value).size() < kMaxPath) {
        base = platform::pathFromUtf8(*value);
    }
    return base / L"ZUVO-VPN";
#else
    return platform::serviceDataFolder();
#endif
}

} // namespace

std::filesystem::path programDataFolder() {
    std::filesystem::path folder;
    if (auto value = platform::environmentValue("ZUVO_VPN_DATA_DIR")) {
        folder = platform::pathFromUtf8(*value);
    } else {
        folder = defaultFolder();
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path runtimeConfigFile() {
    return programDataFolder() / "xray_config_runtime.json";
}

} // namespace zuvo::client
