#pragma once

#include "storage/records.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

// Where a user stands with their plan, and the terms (traffic and device limits) in force.
struct PlanStanding {
    enum class Kind { free, paidActive, paidExpired };

    Kind kind = Kind::free;
    // The paid plan while it is active; otherwise the user's own free plan or the default free
    // plan. Nothing when no free plan exists: then the free tier has no limits.
    std::optional<PlanRecord> terms;

    std::int64_t trafficLimit() const { return terms ? terms->trafficLimit : 0; }
    std::int64_t devicesNumber() const { return terms ? terms->devicesNumber : 0; }
};

// A paid plan counts as active while the subscription is "active" and its end date (if any)
// lies ahead; once that date has passed it is expired and the free terms apply.
PlanStanding planStanding(Connection& connection, const UserRecord& user, std::int64_t now);

// The subscription word shown for a user: "active" turns into "expired" once the end date passed.
std::string effectiveSubscription(const UserRecord& user, std::int64_t now);

} // namespace zuvo::devbackend
