/*
 * Shows a list of VpnServer records to QML as a flat list model, with one row per record and one
 * role per field. setServers replaces the whole list with a model reset and signals count only
 * when the size differs.
 */
#include "providers/server_list_model.h"

ServerListModel::ServerListModel(QObject* parent) : QAbstractListModel(parent) {}

int ServerListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so any valid parent gives zero rows.
    return parent.isValid() ? 0 : count();
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes give an empty QVariant instead of reading past the list.
    if (!index.isValid() || index.row() >= count())
        return {};
    const VpnServer& server = servers_.at(index.row());
    switch (role) {
    case IdRole:
        return server.id;
    // DisplayRole falls through to the name, so plain views show the server's name.
    case Qt::DisplayRole:
    case NameRole:
        return server.name;
    case HostRole:
        return server.host;
    case PortRole:
        return server.port;
    case CountryRole:
        return server.country;
    case FlagRole:
        return server.flag;
    case LatencyRole:
        return server.latency;
    case ServerPaymentTypeRole:
        return server.serverPaymentType;
    case AvailableRole:
        return server.available;
    case TrafficUsedRole:
        return server.trafficUsed;
    case TrafficLimitRole:
        return server.trafficLimit;
    default:
        return {};
    }
}

QHash<int, QByteArray> ServerListModel::roleNames() const {
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {HostRole, "host"},
        {PortRole, "port"},
        {CountryRole, "country"},
        {FlagRole, "flag"},
        {LatencyRole, "latency"},
        {ServerPaymentTypeRole, "serverPaymentType"},
        {AvailableRole, "available"},
        {TrafficUsedRole, "trafficUsed"},
        {TrafficLimitRole, "trafficLimit"},
    };
}

void ServerListModel::setServers(QList<VpnServer> servers) {
    // Sizes are compared before the move empties the argument. For example, replacing 3 servers
    // with 3 others resets the rows but emits no countChanged.
    const bool countChanges = servers.size() != servers_.size();
    beginResetModel();
    servers_ = std::move(servers);
    endResetModel();
    if (countChanges)
        emit countChanged();
}
