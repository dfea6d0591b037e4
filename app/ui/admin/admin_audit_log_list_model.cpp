/*
 * Builds what the audit-log list shows for each entry: a title joining the record, the actor and
 * the action, a summary of the time as sent and in local time, an IP line, and a table of the
 * members changed, with their values before and after. Machine text gets a leading left-to-right
 * mark before it reaches the view. Actor names come from setUserNames, and replacing them
 * re-announces only TitleRole, since that is the one role that reads them. Value text and readable
 * hints come from auditValuesText and admin_hints.
 */
#include "ui/admin/admin_audit_log_list_model.h"

#include "ui/admin/admin_value_hints.h"
#include "ui/admin/audit_values_text.h"

#include <QVariantMap>

namespace {

// Shown where the record type or the IP address is absent.
const QString kMissing = QStringLiteral("-");
// Left-to-right mark: machine text keeps its order (and its braces) in a right-to-left view.
constexpr QChar kLeftToRight(0x200E);

QString leftToRight(const QString& text) {
    // Empty text stays empty, so an absent value gets no stray mark.
    return text.isEmpty() ? text : kLeftToRight + text;
}

QString entityOf(const AdminAuditLog& entry) {
    const QString type = entry.auditableType.value_or(kMissing);
    // A present, non-null id gives "Device #14"; a missing or JSON-null id leaves the type alone,
    // and a missing type reads "-".
    return entry.auditableId && !entry.auditableId->is_null()
               ? type + QStringLiteral(" #") + auditValuesText(*entry.auditableId)
               : type;
}

// Accepts an integer or a string holding one ("24" gives 24); a float, another string or any other
// JSON type gives nullopt.
std::optional<qint64> idOf(const JsonMap& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 id = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

QVariantList changesOf(const AdminAuditLog& entry) {
    // A shared empty object stands in for an absent side, so both lookups below work unchanged.
    static const JsonMap kNone = JsonMap::object();
    const JsonMap& before = entry.oldValues ? *entry.oldValues : kNone;
    const JsonMap& after = entry.newValues ? *entry.newValues : kNone;
    // Collects each member name once, first from before, then those only after has, in the order
    // items() yields them; the linear search keeps that first-seen order.
    std::vector<std::string> members;
    for (const JsonMap* side : {&before, &after}) {
        for (const auto& [member, value] : side->items()) {
            if (std::find(members.cbegin(), members.cend(), member) == members.cend())
                members.push_back(member);
        }
    }
    QVariantList rows;
    rows.reserve(static_cast<qsizetype>(members.size()));
    for (const std::string& member : members) {
        const auto old = before.find(member);
        const auto now = after.find(member);
        const bool hasBefore = old != before.end();
        const bool hasAfter = now != after.end();
        // An absent side leaves its text and hint empty, and the hasBefore and hasAfter flags tell
        // that apart from a value whose text is empty.
        rows.append(QVariantMap{
            {QStringLiteral("name"), leftToRight(QString::fromStdString(member))},
            {QStringLiteral("before"), hasBefore ? leftToRight(auditValuesText(*old)) : QString()},
            {QStringLiteral("after"), hasAfter ? leftToRight(auditValuesText(*now)) : QString()},
            {QStringLiteral("beforeHint"),
             hasBefore ? admin_hints::forMember(member, *old, before) : QString()},
            {QStringLiteral("afterHint"),
             hasAfter ? admin_hints::forMember(member, *now, after) : QString()},
            {QStringLiteral("hasBefore"), hasBefore},
            {QStringLiteral("hasAfter"), hasAfter},
        });
    }
    return rows;
}

} // namespace

void AdminAuditLogListModel::setUserNames(QHash<qint64, QString> names) {
    userNames_ = std::move(names);
    // With no rows there is no range to announce.
    if (!rows_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {TitleRole});
}

QString AdminAuditLogListModel::actorOf(const AdminAuditLog& entry) const {
    // No user id, or a JSON null, gives an empty actor, which the title then leaves out.
    if (!entry.userId || entry.userId->is_null())
        return {};
    if (const auto id = idOf(*entry.userId)) {
        const QString name = userNames_.value(*id);
        // A known id with a blank name is treated as unknown: id 24 reads as the translated "User
        // #24" form.
        return name.trimmed().isEmpty() ? qtTrId("admin.audit.user_id").arg(*id) : name;
    }
    // A user id that is neither an integer nor a numeric string is shown as its raw value.
    return auditValuesText(*entry.userId);
}

QVariant AdminAuditLogListModel::data(const QModelIndex& index, int role) const {
    const AdminAuditLog* entry = at(index.row());
    // A row with no entry answers every role with an empty QVariant.
    if (!entry)
        return {};
    switch (role) {
    case TitleRole: {
        QStringList parts{entityOf(*entry)};
        if (const QString actor = actorOf(*entry); !actor.isEmpty())
            parts.append(actor);
        parts.append(entry->action.value_or(qtTrId("admin.audit.unknown_action")));
        // The whole joined title gets one mark, e.g. "Device #14 · Demo user 24 · updated".
        return leftToRight(parts.join(QStringLiteral(" · ")));
    }
    case SummaryRole: {
        const QString sent = entry->createdAt.value_or(QString());
        const QString local = admin_hints::localTime(sent);
        // When no local time can be formed, the summary is the time as sent alone.
        return local.isEmpty() ? leftToRight(sent)
                               : leftToRight(sent) + QStringLiteral(" · ") + local;
    }
    case DetailsRole:
        return QStringList{qtTrId("admin.audit.ip_line").arg(entry->ipAddress.value_or(kMissing))};
    case ChangesRole:
        return changesOf(*entry);
    case HasBeforeRole:
        // This tests only presence: an empty object still counts as values before.
        return entry->oldValues.has_value();
    case HasAfterRole:
        return entry->newValues.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminAuditLogListModel::roleNames() const {
    return {{TitleRole, "title"},     {SummaryRole, "summary"},     {DetailsRole, "details"},
            {ChangesRole, "changes"}, {HasBeforeRole, "hasBefore"}, {HasAfterRole, "hasAfter"}};
}
