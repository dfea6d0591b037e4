#pragma once

#include "model/admin_audit_log.h"
#include "ui/admin/admin_record_list.h"

#include <QHash>

// The entries of one audit-log page, in the backend's order. A row reads as what was changed,
// by whom and how ("Device #14 · Demo user 24 · updated") over the time it happened; unfolded,
// it adds where the change came from and the values before and after as a table. Values are
// machine text (JSON, ids, paths) and always read left to right, also in Arabic and Persian.
class AdminAuditLogListModel : public AdminRecordList<AdminAuditLog> {
public:
    enum Role {
        TitleRole = kPendingRole + 1, // record · actor · action ("Unknown action" without one)
        SummaryRole,                  // the time as sent · the local time
        // What an unfolded row adds, a line each: "IP: 127.0.0.1".
        DetailsRole,
        // One map per changed member, in the order sent: name, before, after (each "" when
        // that side has no value), beforeHint, afterHint (readable forms, "" when none),
        // hasBefore, hasAfter.
        ChangesRole,
        HasBeforeRole, // the entry has values before the change
        HasAfterRole,  // the entry has values after the change
    };

    using AdminRecordList::AdminRecordList;

    // The names of the users the console knows, by id, for the actor of an entry; an actor
    // not among them reads "User #24".
    void setUserNames(QHash<qint64, QString> names);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString actorOf(const AdminAuditLog& entry) const;

    QHash<qint64, QString> userNames_;
};
