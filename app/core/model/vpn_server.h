#pragma once

#include "model/json_map.h"

#include <QString>

// A VPN server, an item of /api/vpn/servers. Every key of its JSON is optional; the connection
// logic builds the engine configuration from host, port, type, security, sni, fingerprint,
// publicKey, shortId, flow and encryption.
struct VpnServer {
    qint64 id = 0;
    QString name;
    QString host; // address the tunnel connects to
    qint64 port = 0;
    QString type; // transport network of the engine
    QString certDomain;
    QString fingerprint; // TLS fingerprint name
    QString publicKey;
    QString shortId;
    QString country;
    QString flag;              // shown beside the name
    qint64 latency = 0;        // whole milliseconds
    QString serverPaymentType; // server tier
    qint64 trafficUsed = 0;    // bytes
    qint64 trafficLimit = 0;   // bytes
    bool available = false;
    QString uuid; // last-resort engine client identifier
    QString sni;  // TLS server name
    QString pType;
    QString security; // "reality" switches on the reality settings
    QString flow;
    QString encryption;

    // Throws ModelParseError when "latency" is not an integer.
    static VpnServer fromJson(const JsonMap& json);
    JsonMap toJson() const;

    friend bool operator==(const VpnServer&, const VpnServer&) = default;
};
