#pragma once

#include "clock.h"
#include "http/json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;
class RequestContext;

// The account that made a change, and the address it called from.
struct AuditActor {
    std::int64_t userId = 0;
    std::string address;

    // The signed-in caller of a request.
    static AuditActor callerOf(const RequestContext& context);
};

// Writes the audit-log entry of a change: who (the signed-in administrator, or the account whose
// own action changed a record it did not hold), from where, what and the values before and
// after. Secret-bearing members never reach the log.
class AuditTrail {
public:
    explicit AuditTrail(const Clock& clock) : clock_(clock) {}

    void record(Connection& connection, const RequestContext& context, const std::string& action,
                const std::string& auditableType, std::optional<std::int64_t> auditableId,
                const Json& oldValues, const Json& newValues) const;
    void record(Connection& connection, const AuditActor& actor, const std::string& action,
                const std::string& auditableType, std::optional<std::int64_t> auditableId,
                const Json& oldValues, const Json& newValues) const;

    // Records only the members that differ between the two JSON objects; nothing when none do.
    void recordChanges(Connection& connection, const RequestContext& context,
                       const std::string& action, const std::string& auditableType,
                       std::int64_t auditableId, const Json& before, const Json& after) const;
    void recordChanges(Connection& connection, const AuditActor& actor, const std::string& action,
                       const std::string& auditableType, std::int64_t auditableId,
                       const Json& before, const Json& after) const;

private:
    const Clock& clock_;
};

} // namespace zuvo::devbackend
