#pragma once

#include "model/admin_vpn_server.h"
#include "ui/admin/admin_record_list.h"

// Every server as the servers tab shows them: one row each, in the order received.
class AdminServerListModel : public AdminRecordList<AdminVpnServer> {
public:
    enum Role {
        IdRole = kPendingRole + 1,
        NameRole,
        DetailsRole, // host:port • country • payment type
        HintRole,    // traffic used of its limit, readable: "1.50 GB / 10.00 GB"
        StateRole,   // "Unavailable", "Hidden" or both, for a server users cannot have
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
