/*
 * Converts VPN server records between backend JSON and AdminVpnServer. Reading insists only on an
 * object: each member goes through the loose conversions, so a missing or mistyped value becomes
 * an empty text, 0 or false, and no member can fail the record. Writing returns every member, id
 * included, under the same keys it was read from.
 */
#include "model/admin_vpn_server.h"

#include "model/admin_value_conversions.h"
#include "model/json_fields.h"

using namespace admin_values;

AdminVpnServer AdminVpnServer::fromJson(const JsonMap& json) {
    json_fields::requireObject(json, "AdminVpnServer");
    // Keys are the backend's own and must match toJson's: "server_Payment_type" keeps its capital
    // P, isPublic comes from "public" and pType from "ptype". The port may arrive as a number or a
    // numeric text: 8443, 8443.0 and "8443" all give 8443, while "abc" gives 0. uuid is the only
    // text that stays absent when missing; the others become "".
    return {
        .id = toInt(json, "id"),
        .name = toStr(json, "name"),
        .host = toStr(json, "host"),
        .port = toInt(json, "port"),
        .type = toStr(json, "type"),
        .certDomain = toStr(json, "cert_domain"),
        .fingerprint = toStr(json, "fingerprint"),
        .publicKey = toStr(json, "public_key"),
        .shortId = toStr(json, "short_id"),
        .notes = toStr(json, "notes"),
        .country = toStr(json, "country"),
        .flag = toStr(json, "flag"),
        .serverPaymentType = toStr(json, "server_Payment_type"),
        .isPublic = toBool(json, "public"),
        .trafficUsed = toInt(json, "traffic_used"),
        .trafficLimit = toInt(json, "traffic_limit"),
        .available = toBool(json, "available"),
        .sni = toStr(json, "sni"),
        .uuid = json_fields::optionalText(json, "uuid"),
        .pType = toStr(json, "ptype"),
        .security = toStr(json, "security"),
        .flow = toStr(json, "flow"),
        .encryption = toStr(json, "encryption"),
        .sshBin = toStr(json, "ssh_bin"),
        .sshUser = toStr(json, "ssh_user"),
        .sshKey = toStr(json, "ssh_key"),
        .sshConfigPath = toStr(json, "ssh_config_path"),
        .xrayBinPath = toStr(json, "xray_bin_path"),
        .xrayStatsServer = toStr(json, "xray_stats_server"),
        .sshVlessFlow = toStr(json, "ssh_vless_flow"),
        .sshTimeout = toStr(json, "ssh_timeout"),
    };
}

JsonMap AdminVpnServer::toJson() const {
    // Every text goes back as a string, so a member that was missing when read returns as ""
    // rather than being left out; only uuid is written as null when absent. Reading and then
    // writing therefore normalizes loose input: for example, "available": "yes" comes back as
    // true, and "port": "8443" comes back as the number 8443.
    return {
        {"id", id},
        {"name", name.toStdString()},
        {"host", host.toStdString()},
        {"port", port},
        {"type", type.toStdString()},
        {"cert_domain", certDomain.toStdString()},
        {"fingerprint", fingerprint.toStdString()},
        {"public_key", publicKey.toStdString()},
        {"short_id", shortId.toStdString()},
        {"notes", notes.toStdString()},
        {"country", country.toStdString()},
        {"flag", flag.toStdString()},
        {"server_Payment_type", serverPaymentType.toStdString()},
        {"public", isPublic},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"available", available},
        {"sni", sni.toStdString()},
        {"uuid", json_fields::orNull(uuid)},
        {"ptype", pType.toStdString()},
        {"security", security.toStdString()},
        {"flow", flow.toStdString()},
        {"encryption", encryption.toStdString()},
        {"ssh_bin", sshBin.toStdString()},
        {"ssh_user", sshUser.toStdString()},
        {"ssh_key", sshKey.toStdString()},
        {"ssh_config_path", sshConfigPath.toStdString()},
        {"xray_bin_path", xrayBinPath.toStdString()},
        {"xray_stats_server", xrayStatsServer.toStdString()},
        {"ssh_vless_flow", sshVlessFlow.toStdString()},
        {"ssh_timeout", sshTimeout.toStdString()},
    };
}
