#include "ui/admin/admin_plan_list_model.h"

#include "l10n/app_localizations.h"

QVariant AdminPlanListModel::data(const QModelIndex& index, int role) const {
    const AdminPlan* plan = at(index.row());
    if (!plan)
        return {};
    switch (role) {
    case kPendingRole:
        return isPending(*plan);
    case IdRole:
        return plan->id;
    case NameRole:
        return plan->name;
    case DetailsRole:
        return plan->key + QStringLiteral(" • ") +
               AppLocalizations::instance().format().number(static_cast<double>(plan->priceCents)) +
               QStringLiteral(" • ") + plan->interval.value_or(QStringLiteral("-"));
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminPlanListModel::roleNames() const {
    return {{kPendingRole, "pending"},
            {IdRole, "recordId"},
            {NameRole, "name"},
            {DetailsRole, "details"}};
}
