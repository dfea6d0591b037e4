// The configuration file the service reads from the data folder, where any of its users may
// write, before the engine runs with it.

#include "fuzz/fuzz_check.h"
#include "service/engine_run_config.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace {

using zuvo::fuzz::require;
using Json = nlohmann::ordered_json;

const std::filesystem::path kPrivateFolder = "/var/lib/zuvo-vpn/private";

// Member names as the engine folds them (see engine_run_config.cpp): ASCII letters without
// case, the long s and the Kelvin sign.
std::string engineFolded(std::string_view name) {
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.substr(i, 2) == "\xC5\xBF") { // U+017F
            folded += 's';
            ++i;
        } else if (name.substr(i, 3) == "\xE2\x84\xAA") { // U+212A
            folded += 'k';
            i += 2;
        } else {
            const char c = name[i];
            folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return folded;
}

// Whatever the engine reads as a log file is either off, standard output, or in the private
// folder.
void requireLogsPrivate(const Json& config) {
    const std::string allowed[] = {"", "none", (kPrivateFolder / "xray_error.log").string(),
                                   (kPrivateFolder / "xray_access.log").string()};
    for (const auto& [name, log] : config.items()) {
        if (engineFolded(name) != "log" || !log.is_object()) {
            continue;
        }
        for (const auto& [key, file] : log.items()) {
            const std::string folded = engineFolded(key);
            if ((folded == "error" || folded == "access") && file.is_string()) {
                const auto& text = file.get_ref<const std::string&>();
                require(std::find(std::begin(allowed), std::end(allowed), text) !=
                            std::end(allowed),
                        "the engine writes its logs only into the private folder");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string runConfig;
    try {
        runConfig = zuvo::service::engineRunConfig(text, kPrivateFolder);
    } catch (const zuvo::service::EngineConfigError&) {
        return 0;
    }
    const Json config = Json::parse(runConfig);
    require(config.is_object(), "the engine gets one JSON object");
    requireLogsPrivate(config);
    require(zuvo::service::engineRunConfig(runConfig, kPrivateFolder) == runConfig,
            "a configuration the service wrote reads back unchanged");
    return 0;
}
