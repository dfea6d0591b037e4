#pragma once

#include "model/admin_plan.h"
#include "ui/admin/admin_record_list.h"

// The plans of one page as the plans tab shows them: one row each.
class AdminPlanListModel : public AdminRecordList<AdminPlan> {
public:
    enum Role {
        IdRole = kPendingRole + 1,
        NameRole,
        DetailsRole, // key • price in cents • interval ("-" without one)
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
