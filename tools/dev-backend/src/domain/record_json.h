#pragma once

#include "domain/plan_standing.h"
#include "http/json.h"
#include "storage/page_request.h"
#include "storage/records.h"

namespace zuvo::devbackend {

// JSON forms of the records. Integers are JSON integers, flags JSON booleans, times ISO-8601
// texts. Optional members without a value are left out rather than sent as null, since the
// client's strict text fields refuse null.

// The signed-in account as the client reads it (/api/me, the "user" of sign-in answers).
Json userJson(const UserRecord& user, const UserUsage& usage, const PlanStanding& standing,
              std::int64_t now);
// A user row of the admin console, with device and traffic totals.
Json adminUserJson(const UserRecord& user, const UserUsage& usage, const PlanStanding& standing,
                   std::int64_t now);
Json planJson(const PlanRecord& plan);
// A server as users see it: the engine fields, without notes and provisioning settings.
Json serverJson(const ServerRecord& server);
// Every field, for the admin console.
Json adminServerJson(const ServerRecord& server);
Json adminDeviceJson(const DeviceRecord& device);
Json subscriptionJson(const SubscriptionRecord& entry, std::int64_t now);
Json auditLogJson(const AuditLogRecord& entry);

// The page object of admin lists: data, current_page, last_page, per_page, total.
Json pageJson(Json data, std::int64_t page, std::int64_t perPage, std::int64_t total);

} // namespace zuvo::devbackend
