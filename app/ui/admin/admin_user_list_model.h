#pragma once

#include "model/admin_user.h"
#include "ui/admin/admin_record_list.h"

// The users of one page as the users tab shows them: one card each.
class AdminUserListModel : public AdminRecordList<AdminUser> {
public:
    enum Role {
        IdRole = kPendingRole + 1,
        NameRole,
        EmailLineRole,        // "Email: ..."
        CodeLineRole,         // "Code: ...", "-" without a code
        SubscriptionLineRole, // the subscription state, "N/A" without one
        ActiveRole,
        DevicesLineRole, // "Devices: n"
        DownLineRole,    // "Down: 1.50 GB"
        UpLineRole,
        // e-mail address, code and subscription on one line, the missing ones left out
        SummaryRole,
        StateRole, // "Disabled" for a user who may not sign in, else ""
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
