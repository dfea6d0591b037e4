#pragma once

#include "model/admin_audit_log.h"
#include "ui/admin/admin_record_list.h"

// The entries of one audit-log page, in the backend's order: a title and a summary line, and
// the lines an expanded row adds.
class AdminAuditLogListModel : public AdminRecordList<AdminAuditLog> {
public:
    enum Role {
        TitleRole = kPendingRole + 1, // the action, "Unknown action" without one
        SummaryRole,                  // type • time
        // What an unfolded row adds, a line each: "User: 1", "Entity: Device #4",
        // "IP: 127.0.0.1", and "Old: {...}" and "New: {...}" where the entry has them.
        DetailsRole,
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
