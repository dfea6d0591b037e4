#include "platform/paths.h"

#include "platform/utf.h"

namespace zuvo::platform {

std::string moduleDirectory() {
    const std::string path = modulePath();
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string serviceEndpointName() {
    if (auto name = environmentValue("ZUVO_VPN_PIPE")) {
        return *name;
    }
#ifdef _WIN32
    return R"(\\.\pipe\zuvo_vpn_service_pipe)";
#else
    return "/run/zuvo-vpn/service.sock";
#endif
}

std::filesystem::path serviceDataFolder() {
    if (auto folder = environmentValue("ZUVO_VPN_DATA_DIR")) {
        return pathFromUtf8(*folder);
    }
#ifdef _WIN32
    return pathFromUtf8(R"(C:\ProgramData\ZUVO-VPN)");
#else
    return "/var/lib/zuvo-vpn";
#endif
}

std::filesystem::path pathFromUtf8(std::string_view text) {
#ifdef _WIN32
    return std::filesystem::path(utf8ToUtf16(text));
#else
    return std::filesystem::path(text);
#endif
}

std::string pathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return utf16ToUtf8(path.u16string());
#else
    return path.native();
#endif
}

} // namespace zuvo::platform
