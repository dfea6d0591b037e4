/*
 * Builds the engine's JSON configuration with nlohmann ordered_json, so members serialize in the
 * order they are set. Helpers build the routing rules and the outbounds, and
 * buildWindowsXrayConfig assembles log, dns, routing, the tun inbound and three outbounds before
 * dumping them. The tags tun-in, proxy, direct and block link routing rules to inbounds and
 * outbounds, so renaming a tag means renaming every reference to it.
 */
#include "providers/vpn/engine_config_builder.h"

#include "platform/paths.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

std::string text(const QString& value) {
    return value.toStdString();
}

// The data folder the service writes the engine's logs to: C:\ProgramData\ZUVO-VPN on
// Windows, the same folder (or its ZUVO_VPN_DATA_DIR override) elsewhere.
std::string logPath(const char* file) {
    // Joins the file name to the service data folder and converts the path to UTF-8 text for the
    // JSON.
    return zuvo::platform::pathToUtf8(zuvo::platform::serviceDataFolder() / file);
}

// A rule that matches `member` against `values` and sends matching traffic to the outbound tagged
// `outbound`, e.g. fieldRule("protocol", ["bittorrent"], "block").
ordered_json fieldRule(const char* member, ordered_json values, const char* outbound) {
    ordered_json rule = ordered_json::object();
    rule["type"] = "field";
    rule[member] = std::move(values);
    rule["outboundTag"] = outbound;
    return rule;
}

ordered_json proxyOutbound(const VpnServer& server, const QString& clientId) {
    ordered_json user = ordered_json::object();
    user["id"] = text(clientId);
    // An empty encryption falls back to "none"; flow is written only when set.
    user["encryption"] = server.encryption.isEmpty() ? "none" : text(server.encryption);
    if (!server.flow.isEmpty())
        user["flow"] = text(server.flow);

    ordered_json peer = ordered_json::object();
    peer["address"] = text(server.host);
    peer["port"] = server.port;
    peer["users"] = ordered_json::array({std::move(user)});

    ordered_json stream = ordered_json::object();
    // An empty transport type defaults to tcp, but security is copied even when empty; reality
    // settings are added only for the exact string "reality".
    stream["network"] = server.type.isEmpty() ? "tcp" : text(server.type);
    stream["security"] = text(server.security);
    if (server.security == QLatin1String("reality")) {
        ordered_json reality = ordered_json::object();
        reality["serverName"] = text(server.sni);
        reality["fingerprint"] = text(server.fingerprint);
        reality["publicKey"] = text(server.publicKey);
        reality["shortId"] = text(server.shortId);
        stream["realitySettings"] = std::move(reality);
    }

    ordered_json outbound = ordered_json::object();
    outbound["tag"] = "proxy";
    outbound["protocol"] = "vless";
    // The server is the only vnext entry, and the client id is its only user.
    outbound["settings"] = ordered_json{{"vnext", ordered_json::array({std::move(peer)})}};
    outbound["streamSettings"] = std::move(stream);
    return outbound;
}

ordered_json plainOutbound(const char* tag, const char* protocol) {
    ordered_json outbound = ordered_json::object();
    outbound["tag"] = tag;
    outbound["protocol"] = protocol;
    outbound["settings"] = ordered_json::object();
    return outbound;
}

} // namespace

QString EngineConfigBuilder::buildWindowsXrayConfig(const VpnServer& server,
                                                    const QString& clientId) {
    ordered_json log = ordered_json::object();
    log["loglevel"] = "debug";
    log["access"] = logPath("xray_access.log");
    log["error"] = logPath("xray_error.log");

    ordered_json dns = ordered_json::object();
    dns["servers"] = {"1.1.1.1", "8.8.8.8"};
    dns["queryStrategy"] = "UseIPv4";

    ordered_json routing = ordered_json::object();
    routing["domainStrategy"] = "IPIfNonMatch";
    // Rules are matched in order, so the listed local address ranges go direct before the tun-in
    // rule sends the remaining tunnel traffic to proxy.
    routing["rules"] = ordered_json::array(
        {fieldRule("ip", {"geoip:private", "169.254.0.0/16", "224.0.0.0/4", "255.255.255.255/32"},
                   "direct"),
         fieldRule("inboundTag", ordered_json::array({"tun-in"}), "proxy"),
         fieldRule("protocol", ordered_json::array({"bittorrent"}), "block")});

    ordered_json tunSettings = ordered_json::object();
    tunSettings["name"] = "zuvo_vpn0";
    tunSettings["mtu"] = 1500;
    // Both routing switches are off in the engine's settings; the interface name, MTU and address
    // are the same for every server.
    tunSettings["autoRoute"] = false;
    tunSettings["strictRoute"] = false;
    tunSettings["stack"] = "gvisor";
    tunSettings["address"] = ordered_json::array({"198.18.0.1/30"});
    ordered_json inbound = ordered_json::object();
    inbound["tag"] = "tun-in";
    inbound["protocol"] = "tun";
    inbound["settings"] = std::move(tunSettings);

    ordered_json config = ordered_json::object();
    config["log"] = std::move(log);
    config["dns"] = std::move(dns);
    config["routing"] = std::move(routing);
    config["inbounds"] = ordered_json::array({std::move(inbound)});
    config["outbounds"] =
        ordered_json::array({proxyOutbound(server, clientId), plainOutbound("direct", "freedom"),
                             plainOutbound("block", "blackhole")});
    // dump() without an indent gives compact one-line JSON.
    return QString::fromStdString(config.dump());
}
