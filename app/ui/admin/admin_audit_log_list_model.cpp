#include "ui/admin/admin_audit_log_list_model.h"

#include "ui/admin/audit_values_text.h"

namespace {

const QString kMissing = QStringLiteral("-");

QString textOr(const std::optional<JsonMap>& value) {
    return value ? auditValuesText(*value) : kMissing;
}

QStringList details(const AdminAuditLog& entry) {
    QStringList lines{
        qtTrId("admin.audit.user_line").arg(textOr(entry.userId)),
        qtTrId("admin.audit.entity_line")
            .arg(entry.auditableType.value_or(kMissing), textOr(entry.auditableId)),
        qtTrId("admin.audit.ip_line").arg(entry.ipAddress.value_or(kMissing)),
    };
    if (entry.oldValues)
        lines.append(qtTrId("admin.audit.old_line").arg(auditValuesText(*entry.oldValues)));
    if (entry.newValues)
        lines.append(qtTrId("admin.audit.new_line").arg(auditValuesText(*entry.newValues)));
    return lines;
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
    case DetailsRole:
        return details(*entry);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminAuditLogListModel::roleNames() const {
    return {{TitleRole, "title"}, {SummaryRole, "summary"}, {DetailsRole, "details"}};
}
