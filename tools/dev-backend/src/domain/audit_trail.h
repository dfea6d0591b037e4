#pragma once

#include "clock.h"
#include "http/json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;
class RequestContext;

// Writes the audit-log entry of an administrative change: who (the signed-in administrator),
// from where, what and the values before and after. Secret-bearing members never reach the log.
class AuditTrail {
public:
    explicit AuditTrail(const Clock& clock) : clock_(clock) {}

    void record(Connection& connection, const RequestContext& context, const std::string& action,
                const std::string& auditableType, std::optional<std::int64_t> auditableId,
                const Json& oldValues, const Json& newValues) const;

    // Records only the members that differ between the two JSON objects; nothing when none do.
    void recordChanges(Connection& connection, const RequestContext& context,
                       const std::string& action, const std::string& auditableType,
                       std::int64_t auditableId, const Json& before, const Json& after) const;

private:
    const Clock& clock_;
};

} // namespace zuvo::devbackend
