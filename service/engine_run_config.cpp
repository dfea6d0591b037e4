#include "service/engine_run_config.h"

#include "platform/paths.h"
#include "platform/utf.h"

#include <nlohmann/json.hpp>

namespace zuvo::service {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxNesting = 128;

// The engine reads member names as Go's JSON decoder does: without regard to case, and with
// the long s (U+017F) and the Kelvin sign (U+212A) folding to 's' and 'k'. A name matches
// `lowerAscii` exactly when the engine would take it for that member.
bool engineReadsAs(std::string_view name, std::string_view lowerAscii) {
    const std::u16string units = platform::utf8ToUtf16(name);
    if (units.size() != lowerAscii.size()) {
        return false;
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const char wanted = lowerAscii[i];
        const bool same =
            unit == char16_t(wanted) ||
            (wanted >= 'a' && wanted <= 'z' && unit == char16_t(wanted - 'a' + 'A')) ||
            (wanted == 's' && unit == u'\u017F') || (wanted == 'k' && unit == u'\u212A');
        if (!same) {
            return false;
        }
    }
    return true;
}

// Points every member the engine reads as `key` at `file`, unless it turns that log off
// ("none") or leaves it on standard output (empty), which the service captures itself.
void redirect(Json& log, std::string_view key, const std::filesystem::path& file) {
    for (auto& [name, value] : log.items()) {
        if (engineReadsAs(name, key) && value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            if (!text.empty() && text != "none") {
                value = platform::pathToUtf8(file);
            }
        }
    }
}

} // namespace

std::string engineRunConfig(std::string_view clientText,
                            const std::filesystem::path& privateFolder) {
    Json root;
    try {
        root = Json::parse(
            clientText,
            [](int depth, Json::parse_event_t, Json&) {
                // The outermost value is at depth 0.
                if (depth >= kMaxNesting) {
                    throw EngineConfigError("the configuration is nested more than 128 deep");
                }
                return true;
            },
            true, true);
    } catch (const Json::exception& error) {
        throw EngineConfigError(std::string("the configuration is not valid JSON: ") +
                                error.what());
    }
    if (!root.is_object()) {
        throw EngineConfigError("the configuration is not a JSON object");
    }
    for (auto& [name, log] : root.items()) {
        if (engineReadsAs(name, "log") && log.is_object()) {
            redirect(log, "error", privateFolder / "xray_error.log");
            redirect(log, "access", privateFolder / "xray_access.log");
        }
    }
    return root.dump();
}

} // namespace zuvo::service
