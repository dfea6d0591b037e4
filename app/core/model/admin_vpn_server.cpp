#include "model/admin_vpn_server.h"

#include "model/admin_value_conversions.h"
#include "model/json_fields.h"

using namespace admin_values;

AdminVpnServer AdminVpnServer::fromJson(const JsonMap& json) {
    json_fields::requireObject(json, "AdminVpnServer");
    return {
        .id = _toInt(json, "id"),
        .name = _toStr(json, "name"),
        .host = _toStr(json, "host"),
        .port = _toInt(json, "port"),
        .type = _toStr(json, "type"),
        .certDomain = _toStr(json, "cert_domain"),
        .fingerprint = _toStr(json, "fingerprint"),
        .publicKey = _toStr(json, "public_key"),
        .shortId = _toStr(json, "short_id"),
        .notes = _toStr(json, "notes"),
        .country = _toStr(json, "country"),
        .flag = _toStr(json, "flag"),
        .serverPaymentType = _toStr(json, "server_Payment_type"),
        .isPublic = _toBool(json, "public"),
        .trafficUsed = _toInt(json, "traffic_used"),
        .trafficLimit = _toInt(json, "traffic_limit"),
        .available = _toBool(json, "available"),
        .sni = _toStr(json, "sni"),
        .uuid = json_fields::optionalText(json, "uuid"),
        .pType = _toStr(json, "ptype"),
        .security = _toStr(json, "security"),
        .flow = _toStr(json, "flow"),
        .encryption = _toStr(json, "encryption"),
        .sshBin = _toStr(json, "ssh_bin"),
        .sshUser = _toStr(json, "ssh_user"),
        .sshKey = _toStr(json, "ssh_key"),
        .sshConfigPath = _toStr(json, "ssh_config_path"),
        .xrayBinPath = _toStr(json, "xray_bin_path"),
        .xrayStatsServer = _toStr(json, "xray_stats_server"),
        .sshVlessFlow = _toStr(json, "ssh_vless_flow"),
        .sshTimeout = _toStr(json, "ssh_timeout"),
    };
}

JsonMap AdminVpnServer::toJson() const {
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
