#pragma once

#include "model/vpn_server.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The server list as the server selector and the servers screen show it: one row per server,
// in the order the connection state holder last loaded (or sorted) them.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The server list belongs to VpnProvider.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        HostRole,
        PortRole,
        CountryRole,
        FlagRole,
        LatencyRole,
        ServerPaymentTypeRole,
        AvailableRole,
        TrafficUsedRole,
        TrafficLimitRole,
    };
    Q_ENUM(Role)

    explicit ServerListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(servers_.size()); }
    const QList<VpnServer>& servers() const { return servers_; }
    void setServers(QList<VpnServer> servers);

signals:
    void countChanged();

private:
    QList<VpnServer> servers_;
};
