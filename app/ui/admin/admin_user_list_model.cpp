/*
 * Presents each user of the loaded page to QML as the roles a user card binds by name. data()
 * fetches the row's AdminUser through at() and builds the value for the asked role, most of them
 * as translated, already formatted lines. roleNames() gives each role its QML name.
 */
#include "ui/admin/admin_user_list_model.h"

#include "l10n/app_localizations.h"
#include "ui/admin/fmt_bytes.h"

QVariant AdminUserListModel::data(const QModelIndex& index, int role) const {
    // A row with no user behind it gives an empty QVariant for every role.
    const AdminUser* user = at(index.row());
    if (!user)
        return {};
    switch (role) {
    case kPendingRole:
        return isPending(*user);
    case IdRole:
        return user->id;
    case NameRole:
        return user->name;
    case EmailLineRole:
        return qtTrId("admin.users.email_line").arg(user->email);
    case CodeLineRole:
        // A user without a code shows "-", e.g. "Code: -".
        return qtTrId("admin.users.code_line").arg(user->code.value_or(QStringLiteral("-")));
    case SubscriptionLineRole:
        return user->subscription.value_or(qtTrId("common.n_a"));
    case ActiveRole:
        return user->active;
    case DevicesLineRole:
        return qtTrId("admin.users.devices_line")
            .arg(AppLocalizations::instance().format().number(
                static_cast<double>(user->devicesCount)));
    case DownLineRole:
        return qtTrId("admin.users.down_line").arg(fmtBytes(user->downloadBytes));
    case UpLineRole:
        return qtTrId("admin.users.up_line").arg(fmtBytes(user->uploadBytes));
    case SummaryRole: {
        QStringList parts;
        if (!user->email.isEmpty())
            parts.append(user->email);
        parts.append(qtTrId("admin.users.code_line").arg(user->code.value_or(QStringLiteral("-"))));
        parts.append(user->subscription.value_or(qtTrId("common.n_a")));
        return parts.join(QStringLiteral(" · "));
    }
    case StateRole:
        // Empty for an active user.
        return user->active ? QString() : qtTrId("admin.users.disabled");
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminUserListModel::roleNames() const {
    return {{kPendingRole, "pending"},    {IdRole, "userId"},
            {NameRole, "name"},           {EmailLineRole, "emailLine"},
            {CodeLineRole, "codeLine"},   {SubscriptionLineRole, "subscriptionLine"},
            {ActiveRole, "active"},       {DevicesLineRole, "devicesLine"},
            {DownLineRole, "downLine"},   {UpLineRole, "upLine"},
            {SummaryRole, "summaryLine"}, {StateRole, "stateText"}};
}
