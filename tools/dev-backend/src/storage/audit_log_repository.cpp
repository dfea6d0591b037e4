/*
 * Stores and pages through audit log rows over the shared Connection, each call leasing a cached
 * prepared statement that goes back to the cache when it leaves scope. Rows are written one at a
 * time and read back newest first by id.
 */
#include "storage/audit_log_repository.h"

#include "storage/database.h"

namespace zuvo::devbackend {

std::int64_t AuditLogRepository::insert(const AuditLogRecord& entry) {
    Statement insert =
        connection_.prepare("INSERT INTO audit_logs (user_id, action, auditable_type, "
                            "auditable_id, ip_address, old_values, new_values, "
                            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bindAll(entry.userId, entry.action, entry.auditableType, entry.auditableId,
                   entry.ipAddress, entry.oldValues, entry.newValues, entry.createdAt);
    insert.run();
    // The rowid SQLite assigned to the row just inserted.
    return connection_.lastInsertId();
}

Page<AuditLogRecord> AuditLogRepository::latest(std::int64_t page, std::int64_t perPage) {
    Page<AuditLogRecord> result;
    {
        // The count runs in its own block, so its statement is handed back before the page query
        // is leased. The total covers every row, not only this page.
        Statement count = connection_.prepare("SELECT COUNT(*) FROM audit_logs");
        count.step();
        result.total = count.integer(0);
    }
    Statement query =
        connection_.prepare("SELECT id, user_id, action, auditable_type, auditable_id, ip_address, "
                            "old_values, new_values, created_at "
                            "FROM audit_logs ORDER BY id DESC LIMIT ? OFFSET ?");
    // Page numbers start at 1: page 3 with 20 per page skips 40 rows.
    query.bindAll(perPage, (page - 1) * perPage);
    while (query.step()) {
        result.rows.push_back(AuditLogRecord{query.integer(0), query.optionalInteger(1),
                                             query.text(2), query.text(3), query.optionalInteger(4),
                                             query.optionalText(5), query.optionalText(6),
                                             query.optionalText(7), query.integer(8)});
    }
    return result;
}

} // namespace zuvo::devbackend
