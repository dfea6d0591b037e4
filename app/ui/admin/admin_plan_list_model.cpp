/*
 * Answers the view's role queries for a page of plans with texts ready to show; a row no longer
 * shown gives an empty value for every role.
 */
#include "ui/admin/admin_plan_list_model.h"

#include "ui/admin/admin_value_hints.h"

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
        // Example: key "pro", 1299 cents and no interval give "pro • 1299 • -".
        return plan->key + QStringLiteral(" • ") + QString::number(plan->priceCents) +
               QStringLiteral(" • ") + plan->interval.value_or(QStringLiteral("-"));
    case HintRole:
        // A plan without a currency passes an empty currency to the price hint.
        return admin_hints::price(plan->priceCents, plan->currency.value_or(QString()));
    case StateRole:
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminPlanListModel::roleNames() const {
    return {{kPendingRole, "pending"}, {IdRole, "recordId"}, {NameRole, "name"},
            {DetailsRole, "details"},  {HintRole, "hint"},   {StateRole, "stateText"}};
}
