/*
 * Turns a base engine configuration into the one actually run. It rejects text nested too deeply,
 * keeps the base's routing members but replaces its rules with a fixed set, and reorders the
 * outbounds. buildRuntimeConfig reports every JSON failure as RuntimeConfigError.
 * normalizeAppFilter is meant to run first, so that an allow list left empty becomes a block list
 * holding the program itself.
 */
#include "client/runtime_config.h"

#include "client/debug_output.h"
#include "platform/paths.h"

#include <nlohmann/json.hpp>

namespace zuvo::client {
namespace {

using nlohmann::json;

// Stands in for a "direct" or "block" outbound the base lacks.
json defaultOutbound(const char* tag, const char* protocol) {
    return json{{"tag", tag}, {"protocol", protocol}, {"settings", json::object()}};
}

json fieldRule(const char* key, json values, const char* outboundTag) {
    return json{{"type", "field"}, {key, std::move(values)}, {"outboundTag", outboundTag}};
}

// The service refuses a configuration nested deeper than 128 levels, so a deeper one is
// refused here, where the user learns why. Printing recurses once per level, too: a few
// hundred thousand levels in a short text would overflow the channel thread's stack.
constexpr int kMaxNesting = 128;

// Counts brackets outside strings only. A backslash skips the next character, so \" does not end a
// string, and `{"a":"]"}` stays at depth 1. The 129th unclosed opener returns true before any
// parse or recursion.
bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string build(std::string_view baseConfig, std::string_view mode,
                  const std::vector<std::string>& applications) {
    if (nestsTooDeeply(baseConfig)) {
        throw RuntimeConfigError("Config nested too deeply");
    }
    // A parse failure throws a JSON exception, which buildRuntimeConfig converts.
    json root = json::parse(baseConfig);

    // The base's own routing members (balancers and the like) survive; its rules do not.
    json routing = json::object();
    // A routing member that is not an object is dropped in favour of a fresh one.
    if (root.is_object()) {
        if (auto it = root.find("routing"); it != root.end() && it->is_object()) {
            routing = std::move(*it);
        }
    }
    routing["domainStrategy"] = "IPIfNonMatch";
    routing["rules"] = json::array();
    root["routing"] = std::move(routing); // a root that is neither object nor null throws here

    auto outbounds = root.find("outbounds");
    if (outbounds == root.end() || !outbounds->is_array() || outbounds->empty()) {
        throw RuntimeConfigError("Config missing outbounds");
    }

    json proxy;
    bool hasProxy = false;
    json direct = defaultOutbound("direct", "freedom");
    json block = defaultOutbound("block", "blackhole");
    // With duplicate tags the last entry wins. Outbounds with any other tag are discarded when the
    // array is replaced below.
    for (json& outbound : *outbounds) {
        // value() throws on an entry that is not an object; that too surfaces as
        // RuntimeConfigError.
        const std::string tag = outbound.value("tag", std::string());
        if (tag == "proxy") {
            proxy = std::move(outbound);
            hasProxy = true;
        } else if (tag == "direct") {
            direct = std::move(outbound);
        } else if (tag == "block") {
            block = std::move(outbound);
        }
    }
    if (!hasProxy) {
        throw RuntimeConfigError("Config missing proxy outbound");
    }

    // A mode other than these three adds no process rule and keeps proxy first.
    const bool allow = mode == "allow";
    const bool blocking = mode == "block" || mode == "disallow";

    json rules = json::array();
    // Rules are always emitted in this order: the tun-in inbound to proxy, the optional process
    // rule, then bittorrent to block.
    rules.push_back(fieldRule("inboundTag", json::array({"tun-in"}), "proxy"));
    if ((allow || blocking) && !applications.empty()) {
        json processes = json::array();
        for (const std::string& application : applications) {
            processes.push_back(application);
        }
        // For example, mode "block" with {"a.exe"} sends a.exe direct, while mode "allow" would
        // send only it through the proxy.
        rules.push_back(fieldRule("process", std::move(processes), allow ? "proxy" : "direct"));
    }
    rules.push_back(fieldRule("protocol", json::array({"bittorrent"}), "block"));

    // In allow mode the engine's default route, its first outbound, must leave directly.
    json ordered = json::array();
    if (allow) {
        ordered.push_back(std::move(direct));
        ordered.push_back(std::move(proxy));
    } else {
        ordered.push_back(std::move(proxy));
        ordered.push_back(std::move(direct));
    }
    ordered.push_back(std::move(block));

    *outbounds = std::move(ordered);
    root["routing"]["rules"] = std::move(rules);
    // Compact output. The strict handler throws on invalid UTF-8 in any string instead of writing
    // it out.
    return root.dump(-1, ' ', false, json::error_handler_t::strict);
}

} // namespace

void normalizeAppFilter(std::string& mode, std::vector<std::string>& applications,
                        std::string_view ownExecutable) {
    // Only allow with an empty list changes. ("allow", {}) becomes ("block", {own path}), so the
    // program goes direct and everything else meets proxy, the first outbound.
    if (mode != "allow" || !applications.empty()) {
        return;
    }
    mode = "block";
    applications.emplace_back(ownExecutable);
    writeDebugOutput("[v2ray_channel] No selected apps in allow mode. Switched to block mode "
                     "with self app excluded.");
}

void normalizeAppFilter(std::string& mode, std::vector<std::string>& applications) {
    if (mode == "allow" && applications.empty()) {
        // The condition is checked here as well, so the module path is looked up only when it is
        // used.
        normalizeAppFilter(mode, applications, platform::modulePath());
    }
}

std::string buildRuntimeConfig(std::string_view baseConfig, std::string_view mode,
                               const std::vector<std::string>& applications) {
    try {
        return build(baseConfig, mode, applications);
    } catch (const nlohmann::json::exception& e) {
        // Only JSON exceptions are converted. RuntimeConfigError thrown by build passes through
        // unchanged.
        throw RuntimeConfigError(e.what());
    }
}

} // namespace zuvo::client
