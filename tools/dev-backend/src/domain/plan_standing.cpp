/*
 * Works out which terms apply to a user, from their plan row and subscription dates compared with
 * the given time.
 */
#include "domain/plan_standing.h"

#include "storage/plan_repository.h"

namespace zuvo::devbackend {

PlanStanding planStanding(Connection& connection, const UserRecord& user, std::int64_t now) {
    PlanRepository plans(connection);
    const std::optional<PlanRecord> own = user.planId ? plans.findById(*user.planId) : std::nullopt;
    // A free plan of the user's own applies whatever the subscription word says.
    if (own && !own->isPaid())
        return PlanStanding{PlanStanding::Kind::free, own};
    if (own) {
        // An end equal to now already counts as ended; with no end date the plan never ends by
        // date.
        const bool ended = user.subscriptionEndsAt && *user.subscriptionEndsAt <= now;
        if (user.subscription == "active" && !ended)
            return PlanStanding{PlanStanding::Kind::paidActive, own};
        if (ended)
            return PlanStanding{PlanStanding::Kind::paidExpired, plans.defaultFreePlan()};
    }
    // Reached with no plan, a plan row that is not found, or a paid plan that is not "active" and
    // has no past end date.
    return PlanStanding{PlanStanding::Kind::free, plans.defaultFreePlan()};
}

std::string effectiveSubscription(const UserRecord& user, std::int64_t now) {
    // Only "active" is rewritten; every other word passes through unchanged.
    if (user.subscription == "active" && user.subscriptionEndsAt && *user.subscriptionEndsAt <= now)
        return "expired";
    return user.subscription;
}

} // namespace zuvo::devbackend
