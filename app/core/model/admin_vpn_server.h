#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// A VPN server with the provisioning settings only the backend uses (SSH access, engine paths,
// statistics server), as the administration console edits it. Every member is read loosely.
struct AdminVpnServer {
    qint64 id = 0;
    QString name;
    QString host;
    qint64 port = 0;
    QString type;
    QString certDomain;
    QString fingerprint;
    QString publicKey;
    QString shortId;
    QString notes;
    QString country;
    QString flag;
    QString serverPaymentType; // "free" or "paid"
    bool isPublic = false;
    qint64 trafficUsed = 0;  // bytes
    qint64 trafficLimit = 0; // bytes
    bool available = false;
    QString sni;
    std::optional<QString> uuid;
    QString pType;
    QString security;
    QString flow;
    QString encryption;
    QString sshBin;
    QString sshUser;
    QString sshKey;
    QString sshConfigPath;
    QString xrayBinPath;
    QString xrayStatsServer;
    QString sshVlessFlow;
    QString sshTimeout;

    // Throws ModelParseError only when json is not an object.
    static AdminVpnServer fromJson(const JsonMap& json);
    // All 31 members in declaration order; an absent uuid as null.
    JsonMap toJson() const;

    friend bool operator==(const AdminVpnServer&, const AdminVpnServer&) = default;
};
