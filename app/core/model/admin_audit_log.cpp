/*
 * Reads one audit log entry from a JSON object. Text members go through strictText. The record ids
 * are copied as raw JSON values, and the before/after snapshots are copied only when they are
 * objects.
 */
#include "model/admin_audit_log.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {

constexpr const char* kRecord = "AdminAuditLog";

// Copies the member as whatever JSON value it is, so an id sent as a number or as a text is kept
// unchanged; absent when member finds nothing.
std::optional<JsonMap> anyValue(const JsonMap& json, const char* key) {
    const JsonMap* value = member(json, key);
    return value ? std::optional<JsonMap>(*value) : std::nullopt;
}

// A change record that is not an object says nothing usable; it is dropped, not refused.
std::optional<JsonMap> valuesObject(const JsonMap& json, const char* key) {
    const JsonMap* value = member(json, key);
    return value && value->is_object() ? std::optional<JsonMap>(*value) : std::nullopt;
}

} // namespace

AdminAuditLog AdminAuditLog::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    // The result is discarded: the call is there only so that a missing or mistyped id fails the
    // whole entry.
    requiredInt(json, kRecord, "id");
    return {
        .action = strictText(json, kRecord, "action"),
        .auditableType = strictText(json, kRecord, "auditable_type"),
        .auditableId = anyValue(json, "auditable_id"),
        .userId = anyValue(json, "user_id"),
        .ipAddress = strictText(json, kRecord, "ip_address"),
        .createdAt = strictText(json, kRecord, "created_at"),
        .oldValues = valuesObject(json, "old_values"),
        .newValues = valuesObject(json, "new_values"),
    };
}
