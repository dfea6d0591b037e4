/*
 * Builds audit-log rows for changes and inserts them through the audit-log repository on the
 * connection passed in. The RequestContext overloads turn the signed-in caller and the client
 * address into an AuditActor and forward to the actor overloads. recordChanges compares two JSON
 * objects into maps of old and new values and hands them to record. record redacts secret members,
 * stamps the time from the clock and inserts the row.
 */
#include "domain/audit_trail.h"

#include "http/request_context.h"
#include "storage/audit_log_repository.h"

#include <array>
#include <string_view>

namespace zuvo::devbackend {
namespace {

// Only top-level keys are checked against this list; secrets nested inside other objects are not
// searched for.
constexpr std::array<std::string_view, 3> kSecretKeys{"ssh_key", "password", "password_hash"};

// An empty or missing secret is shown as it is, so an administrator can tell a key that was
// cleared from one that was set. (A JSON text is never `empty()` in nlohmann's sense.)
bool holdsSecret(const Json& value) {
    // So null and "" stay visible, while any other value under a secret key, numbers and objects
    // included, is redacted.
    return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

std::optional<std::string> storedValues(const Json& values) {
    // Values that are not objects, null included, are stored as no value at all rather than as
    // text.
    if (!values.is_object())
        return std::nullopt;
    Json copy = values;
    for (std::string_view key : kSecretKeys) {
        if (const auto it = copy.find(std::string(key)); it != copy.end() && holdsSecret(*it))
            *it = "[redacted]";
    }
    // Compact dump with no indentation; invalid UTF-8 in strings is replaced instead of throwing,
    // so a bad byte cannot abort the audit write.
    return copy.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

AuditActor AuditActor::callerOf(const RequestContext& context) {
    return AuditActor{context.caller().user.id, context.clientAddress()};
}

void AuditTrail::record(Connection& connection, const RequestContext& context,
                        const std::string& action, const std::string& auditableType,
                        std::optional<std::int64_t> auditableId, const Json& oldValues,
                        const Json& newValues) const {
    record(connection, AuditActor::callerOf(context), action, auditableType, auditableId, oldValues,
           newValues);
}

void AuditTrail::record(Connection& connection, const AuditActor& actor, const std::string& action,
                        const std::string& auditableType, std::optional<std::int64_t> auditableId,
                        const Json& oldValues, const Json& newValues) const {
    AuditLogRecord entry;
    entry.userId = actor.userId;
    entry.action = action;
    entry.auditableType = auditableType;
    entry.auditableId = auditableId;
    entry.ipAddress = actor.address;
    entry.oldValues = storedValues(oldValues);
    entry.newValues = storedValues(newValues);
    // The entry's time comes from the injected clock, not from any timestamp on the record that
    // changed.
    entry.createdAt = clock_.nowSeconds();
    AuditLogRepository(connection).insert(entry);
}

void AuditTrail::recordChanges(Connection& connection, const RequestContext& context,
                               const std::string& action, const std::string& auditableType,
                               std::int64_t auditableId, const Json& before,
                               const Json& after) const {
    recordChanges(connection, AuditActor::callerOf(context), action, auditableType, auditableId,
                  before, after);
}

void AuditTrail::recordChanges(Connection& connection, const AuditActor& actor,
                               const std::string& action, const std::string& auditableType,
                               std::int64_t auditableId, const Json& before,
                               const Json& after) const {
    Json oldValues = Json::object();
    Json newValues = Json::object();
    // Members that are equal on both sides are skipped, and a member new in `after` gets null as
    // its old value. Example: before {"name":"a","active":true}, after {"name":"b","active":true}
    // records old {"name":"a"} and new {"name":"b"}.
    for (const auto& [key, value] : after.items()) {
        if (key == "updated_at")
            continue; // changes with every write, says nothing on its own
        const auto previous = before.find(key);
        if (previous != before.end() && *previous == value)
            continue;
        oldValues[key] = previous != before.end() ? *previous : Json();
        newValues[key] = value;
    }
    // A member the change removed (the owner of a detached device) changed to null.
    for (const auto& [key, value] : before.items()) {
        if (key != "updated_at" && !after.contains(key)) {
            oldValues[key] = value;
            newValues[key] = Json();
        }
    }
    // When only updated_at differed, both maps stay empty and no row is written.
    if (newValues.empty())
        return;
    record(connection, actor, action, auditableType, auditableId, oldValues, newValues);
}

} // namespace zuvo::devbackend
