/*
 * Builds the service's settings from the platform's installed locations and lets ZUVO_VPN_*
 * override values replace single paths and numbers. The engine and the route helper default to
 * files beside the service, named with the platform's executable suffix. A numeric override that
 * is not a positive whole number is ignored, and the default stays.
 */
#include "service/service_settings.h"

#include "platform/paths.h"

#include <charconv>

namespace zuvo::service {

namespace {

#ifdef _WIN32
constexpr const char* kExecutableSuffix = ".exe";
#else
constexpr const char* kExecutableSuffix = "";
#endif

// Beside the data folder in ProgramData on Windows; on POSIX the service's own folder under
// /var/log: it runs as its own account, which may write there only.
[[maybe_unused]] std::filesystem::path defaultLogFile() {
#ifdef _WIN32
    return platform::machineDataFolder() / L"zuvo_vpn_service.log";
#else
    return "/var/log/zuvo-vpn/zuvo_vpn_service.log";
#endif
}

std::optional<std::filesystem::path> logFileSetting() {
    if (auto file = platform::overrideValue("ZUVO_VPN_SERVICE_LOG")) {
        return platform::pathFromUtf8(*file);
    }
#ifdef ZUVO_SERVICE_LOG_DEFAULT
    return defaultLogFile();
#else
    return std::nullopt;
#endif
}

// A positive whole number.
std::optional<long long> numberSetting(const char* name) {
    const auto text = platform::overrideValue(name);
    long long value = 0;
    if (!text) {
        return std::nullopt;
    }
    // from_chars must use up the whole text. "70000" gives 70000, while "70s", " 5", "0" or a
    // number past long long's range all give nullopt.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

ServiceSettings ServiceSettings::fromEnvironment() {
    // File names are appended to this text directly, with no separator added; on Windows the
    // engine becomes folder + "xray" + ".exe".
    const std::string folder = platform::moduleDirectory();
    ServiceSettings settings;
    settings.endpointName = platform::serviceEndpointName();
    settings.dataFolder = platform::serviceDataFolder();
    settings.privateFolder = platform::servicePrivateFolder();
    settings.enginePath = platform::overrideValue("ZUVO_VPN_ENGINE_PATH")
                              .value_or(folder + "xray" + kExecutableSuffix);
    settings.routeHelperPath = platform::overrideValue("ZUVO_VPN_ROUTE_HELPER_PATH")
                                   .value_or(folder + "pathmender" + kExecutableSuffix);
    settings.workingDirectory = folder;
    settings.logFile = logFileSetting();
    if (const auto timeout = numberSetting("ZUVO_VPN_ROUTE_HELPER_TIMEOUT_MS")) {
        settings.routeHelperTimeout = std::chrono::milliseconds(*timeout);
    }
    if (const auto limit = numberSetting("ZUVO_VPN_SERVICE_LOG_LIMIT")) {
        settings.logSizeLimit = static_cast<std::uintmax_t>(*limit);
    }
    return settings;
}

} // namespace zuvo::service
