// The runtime configuration builder, on what the UI hands the client program: a base engine
// configuration and a per-application filter. Input layout (so that seeds stay readable):
//
//     mode
//     application…        one per line, up to an empty line
//
//     base configuration  the rest

#include "client/runtime_config.h"
#include "fuzz/fuzz_check.h"
#include "service/engine_run_config.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;
using zuvo::fuzz::require;

struct BuildRequest {
    std::string mode;
    std::vector<std::string> applications;
    std::string_view base;
};

std::string_view takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

BuildRequest readRequest(std::string_view input) {
    BuildRequest request;
    request.mode = takeLine(input);
    while (!input.empty()) {
        const std::string_view application = takeLine(input);
        if (application.empty()) {
            break;
        }
        request.applications.emplace_back(application);
    }
    request.base = input;
    return request;
}

std::string tagOf(const json& outbound) {
    return outbound.at("tag").get<std::string>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The filter as the channel hands it over, after its normalisation: the builder takes
    // any mode and list.
    const BuildRequest request = readRequest({reinterpret_cast<const char*>(data), size});

    std::string built;
    try {
        built = zuvo::client::buildRuntimeConfig(request.base, request.mode, request.applications);
    } catch (const zuvo::client::RuntimeConfigError&) {
        return 0;
    }

    const json config = json::parse(built);
    const json& outbounds = config.at("outbounds");
    require(outbounds.size() == 3, "proxy, direct and block are the only outbounds");
    const bool allow = request.mode == "allow";
    require(tagOf(outbounds[0]) == (allow ? "direct" : "proxy"), "the first outbound by mode");
    require(tagOf(outbounds[1]) == (allow ? "proxy" : "direct"), "the second outbound by mode");
    require(tagOf(outbounds[2]) == "block", "block is the last outbound");
    const json& rules = config.at("routing").at("rules");
    require(rules.front().at("inboundTag") == json::array({"tun-in"}), "tunnel rule first");
    require(rules.back().at("protocol") == json::array({"bittorrent"}), "BitTorrent rule last");
    require(config.dump() == built, "compact JSON with sorted members");

    require(zuvo::client::buildRuntimeConfig(built, request.mode, request.applications) == built,
            "building again changes nothing");

    // The service starts the engine on this file; what the client writes, it must take.
    constexpr std::size_t kServiceFileLimit = 1024 * 1024;
    if (built.size() <= kServiceFileLimit) {
        try {
            zuvo::service::engineRunConfig(built, "/private");
        } catch (const zuvo::service::EngineConfigError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            require(false, "the service takes every configuration the client builds");
        }
    }
    return 0;
}
