/*
 * Reads a server entry leniently and writes every field back. Almost every key goes through text
 * or lenientInt, so a missing, null or oddly typed value becomes empty text or 0 instead of
 * failing. Only latency can throw, when it is present and not a JSON integer. toJson writes all
 * keys with concrete values and never null.
 */
#include "model/vpn_server.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {
constexpr const char* kRecord = "VpnServer";
}

VpnServer VpnServer::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    VpnServer server;
    // lenientInt parses the value's text form: 443 and "443" both give 443, while 443.0 (text
    // "443.0") or "abc" give 0.
    server.id = lenientInt(json, "id");
    server.name = text(json, "name");
    server.host = text(json, "host");
    server.port = lenientInt(json, "port");
    server.type = text(json, "type");
    server.certDomain = text(json, "cert_domain");
    server.fingerprint = text(json, "fingerprint");
    server.publicKey = text(json, "public_key");
    server.shortId = text(json, "short_id");
    server.country = text(json, "country");
    server.flag = text(json, "flag");
    // Absent or null latency gives 0; 12.5 or "12" throws ModelParseError.
    server.latency = strictInt(json, kRecord, "latency").value_or(0);
    // The backend spells this key with a capital P.
    server.serverPaymentType = text(json, "server_Payment_type");
    server.trafficUsed = lenientInt(json, "traffic_used");
    server.trafficLimit = lenientInt(json, "traffic_limit");
    // Only true or a number equal to 1 counts as available; 2 or "1" read as false.
    server.available = flagOnlyWhenOne(json, "available");
    server.uuid = text(json, "uuid");
    server.sni = text(json, "sni");
    server.pType = text(json, "ptype");
    server.security = text(json, "security");
    server.flow = text(json, "flow");
    server.encryption = text(json, "encryption");
    return server;
}

JsonMap VpnServer::toJson() const {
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
        {"country", country.toStdString()},
        {"flag", flag.toStdString()},
        {"latency", latency},
        {"server_Payment_type", serverPaymentType.toStdString()},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"available", available},
        {"sni", sni.toStdString()},
        {"uuid", uuid.toStdString()},
        {"ptype", pType.toStdString()},
        {"security", security.toStdString()},
        {"flow", flow.toStdString()},
        {"encryption", encryption.toStdString()},
    };
}
