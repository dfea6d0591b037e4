/*
 * Computes one plan card for a user at a given moment: free, current, paid-through date, button
 * action and whether a checkout may start.
 */
#include "ui/screens/plan_card_state.h"

#include "utils/iso_date_time.h"

PlanCardState PlanCardState::describe(const Plan& plan, const std::optional<User>& user,
                                      const QDateTime& now) {
    PlanCardState state;
    state.free = plan.priceCents == 0;
    state.current = user && user->planId && plan.id && *user->planId == *plan.id;
    if (state.current && user->subscription == QLatin1String("active") &&
        user->subscriptionEndsAt) {
        const std::optional<QDateTime> ends = parseIsoDateTime(*user->subscriptionEndsAt);
        if (ends && *ends > now)
            state.activeUntil = ends;
    }
    const bool owned = state.activeUntil || (state.free && state.current);
    // Owned means a running subscription or the free plan the user is on. For example, a current
    // paid plan whose end has passed is neither, so it offers Upgrade again and is selectable.
    state.action = owned ? Action::CurrentPlan : state.free ? Action::Current : Action::Upgrade;
    state.selectable = !owned;
    return state;
}
