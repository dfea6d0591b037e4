#pragma once

#include "model/admin_plan.h"
#include "ui/admin/admin_record_list.h"

// The plans of one page as the plans tab shows them: one row each.
class AdminPlanListModel : public AdminRecordList<AdminPlan> {
public:
    enum Role {
        IdRole = kPendingRole + 1,
        NameRole,
        DetailsRole, // key • price in cents, as the integer it is • interval ("-" without one)
        HintRole,    // the price as money: "12.99 USD"
        StateRole,   // always "": a plan has no state to show
    };

    using AdminRecordList::AdminRecordList;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
