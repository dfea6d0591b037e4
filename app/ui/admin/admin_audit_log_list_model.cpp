#include "ui/admin/admin_audit_log_list_model.h"

#include "ui/admin/audit_values_text.h"

namespace {

const QString kMissing = QStringLiteral("-");

QString textOr(const std::optional<JsonMap>& value) {
    return value ? auditValuesText(*value) : kMissing;
}

QString valuesLine(const char* id, const std::optional<JsonMap>& values) {
    return values ? qtTrId(id).arg(auditValuesText(*values)) : QString();
}

} // namespace

QVariant AdminAuditLogListModel::data(const QModelIndex& index, int role) const {
    const AdminAuditLog* entry = at(index.row());
    if (!entry)
        return {};
    switch (role) {
    case TitleRole:
        return entry->action.value_or(qtTrId("admin.audit.unknown_action"));
    case SummaryRole:
        return entry->auditableType.value_or(kMissing) + QStringLiteral(" • ") +
               entry->createdAt.value_or(QString());
    case UserLineRole:
        return qtTrId("admin.audit.user_line").arg(textOr(entry->userId));
    case EntityLineRole:
        return qtTrId("admin.audit.entity_line")
            .arg(entry->auditableType.value_or(kMissing), textOr(entry->auditableId));
    case IpLineRole:
        return qtTrId("admin.audit.ip_line").arg(entry->ipAddress.value_or(kMissing));
    case OldLineRole:
        return valuesLine("admin.audit.old_line", entry->oldValues);
    case NewLineRole:
        return valuesLine("admin.audit.new_line", entry->newValues);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminAuditLogListModel::roleNames() const {
    return {{TitleRole, "title"},           {SummaryRole, "summary"}, {UserLineRole, "userLine"},
            {EntityLineRole, "entityLine"}, {IpLineRole, "ipLine"},   {OldLineRole, "oldLine"},
            {NewLineRole, "newLine"}};
}
