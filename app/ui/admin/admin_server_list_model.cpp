/*
 * Answers the view's role queries for server rows with texts ready to show; a row no longer shown
 * gives an empty value for every role.
 */
#include "ui/admin/admin_server_list_model.h"

#include "ui/admin/admin_value_hints.h"

QVariant AdminServerListModel::data(const QModelIndex& index, int role) const {
    const AdminVpnServer* server = at(index.row());
    if (!server)
        return {};
    switch (role) {
    case kPendingRole:
        return isPending(*server);
    case IdRole:
        return server->id;
    case NameRole:
        return server->name;
    // Example: host h, port 443, country DE and payment type free give "h:443 • DE • free".
    case DetailsRole:
        // host:port is an address, written as one in every language.
        return server->host + QLatin1Char(':') + QString::number(server->port) +
               QStringLiteral(" • ") + server->country + QStringLiteral(" • ") +
               server->serverPaymentType;
    case HintRole:
        return admin_hints::bytes(server->trafficUsed) + QStringLiteral(" / ") +
               admin_hints::bytes(server->trafficLimit);
    case StateRole: {
        // Each missing property adds its text; an available public server gets an empty state
        // text, and one lacking both gets the two joined by a dot.
        QStringList states;
        if (!server->available)
            states.append(qtTrId("admin.servers.unavailable"));
        if (!server->isPublic)
            states.append(qtTrId("admin.servers.hidden"));
        return states.join(QStringLiteral(" · "));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminServerListModel::roleNames() const {
    return {{kPendingRole, "pending"}, {IdRole, "recordId"}, {NameRole, "name"},
            {DetailsRole, "details"},  {HintRole, "hint"},   {StateRole, "stateText"}};
}
