/*
 * Applies a plan purchase or grant. It decides whether the purchase renews the current period,
 * writes the new subscription state to the user's row, then ends the active history entries and
 * appends one for the new period. The user is written before the history, and the returned record
 * carries the id that the insert gave it.
 */
#include "domain/plan_activation.h"

#include "storage/subscription_repository.h"
#include "storage/user_repository.h"
#include "time_text.h"

namespace zuvo::devbackend {

SubscriptionRecord activatePlan(Connection& connection, UserRecord& user, const PlanRecord& plan,
                                std::int64_t now, const ActivationSource& source) {
    // A renewal needs the same plan, status "active" and an end still in the future; an active
    // plan with no end date, or a lapsed one, starts afresh from now.
    const bool renewal = user.planId == plan.id && user.subscription == "active" &&
                         user.subscriptionEndsAt && *user.subscriptionEndsAt > now;
    // Example: on a monthly plan ending at T+10 days and bought again at T, the new period runs
    // from T+10 days to one interval later, so no paid time is lost.
    const std::int64_t periodStart = renewal ? *user.subscriptionEndsAt : now;
    // addBillingInterval returns an optional, and an empty end is stored as it is, both on the
    // user and in the history entry.
    const std::optional<std::int64_t> periodEnd = addBillingInterval(periodStart, plan.interval);

    user.planId = plan.id;
    user.subscription = "active";
    // A renewal keeps the original start; a fresh activation starts now and clears the renewed
    // time.
    if (!renewal)
        user.subscriptionStartedAt = now;
    user.subscriptionEndsAt = periodEnd;
    user.subscriptionRenewedAt = renewal ? std::optional<std::int64_t>(now) : std::nullopt;
    user.subscriptionCanceledAt = std::nullopt;
    // Without a new Stripe id the user's existing one stays, while the history entry records only
    // the id from this source.
    if (source.stripeSubscriptionId)
        user.stripeSubscriptionId = source.stripeSubscriptionId;
    user.updatedAt = now;
    UserRepository(connection).update(user);

    SubscriptionRepository history(connection);
    history.endActive(user.id);
    SubscriptionRecord entry;
    entry.userId = user.id;
    entry.planId = plan.id;
    entry.planName = plan.name;
    entry.subscription = "active";
    entry.startedAt = periodStart;
    entry.endsAt = periodEnd;
    entry.priceCents = plan.priceCents;
    entry.currency = plan.currency;
    entry.trafficLimit = plan.trafficLimit;
    entry.stripeSubscriptionId = source.stripeSubscriptionId;
    // An empty price id leaves the entry's field at its default.
    if (!plan.stripePriceId.empty())
        entry.stripePriceId = plan.stripePriceId;
    entry.notes = source.notes;
    entry.paymentType = source.paymentType;
    entry.createdAt = now;
    entry.id = history.insert(entry);
    return entry;
}

} // namespace zuvo::devbackend
