#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The running state kept in the plain preferences across restarts of the UI: whether the
// engine ran, since when, on which server and with which address (scrambled).
class VpnStateStore {
public:
    struct Saved {
        QString vpnIp = QStringLiteral("-");
        std::optional<QDateTime> startTime;
        std::optional<qint64> serverId;
    };

    static void save(bool isRunning, const std::optional<QDateTime>& connectedAt,
                     const std::optional<qint64>& serverId, const QString& vpnIp);
    static Saved read();
    // Removes exactly the four keys save() writes.
    static void clear();
};
