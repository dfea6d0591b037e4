/*
 * Persists what a restart of the UI needs to show a running connection again, under four
 * preference keys, and reads it back for restoreState. The start time is kept as milliseconds
 * since the epoch.
 */
#include "providers/vpn/vpn_state_store.h"

#include "services/preferences.h"
#include "services/security_key.h"

namespace {

const QString kRunning = QStringLiteral("vpn_running");
const QString kStartTime = QStringLiteral("vpn_start_time");
const QString kServerId = QStringLiteral("vpn_server_id");
const QString kVpnIp = QStringLiteral("vpn_ip");

} // namespace

void VpnStateStore::save(bool isRunning, const std::optional<QDateTime>& connectedAt,
                         const std::optional<qint64>& serverId, const QString& vpnIp) {
    Preferences& preferences = Preferences::shared();
    preferences.setBool(kRunning, isRunning);
    // An absent start time or server id leaves that key untouched, so a value from an earlier save
    // can survive this one; only clear() removes it.
    if (connectedAt)
        preferences.setInt(kStartTime, connectedAt->toMSecsSinceEpoch());
    if (serverId)
        preferences.setInt(kServerId, *serverId);
    // The address is written on every save, scrambled, including the "-" placeholder.
    preferences.setString(kVpnIp, SecurityKey::encodeWithKey(vpnIp));
}

VpnStateStore::Saved VpnStateStore::read() {
    const Preferences& preferences = Preferences::shared();
    Saved saved;
    // When no address is stored, the struct's "-" default stays.
    if (const auto ip = preferences.getString(kVpnIp))
        saved.vpnIp = SecurityKey::decodeNullable(ip);
    if (const auto start = preferences.getInt(kStartTime))
        saved.startTime = QDateTime::fromMSecsSinceEpoch(*start);
    saved.serverId = preferences.getInt(kServerId);
    return saved;
}

void VpnStateStore::clear() {
    Preferences& preferences = Preferences::shared();
    for (const QString& key : {kRunning, kStartTime, kServerId, kVpnIp})
        preferences.remove(key);
}
