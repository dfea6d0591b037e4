#pragma once

#include "model/plan.h"
#include "model/user.h"

#include <QDateTime>
#include <optional>

// How one plan appears to a user on the subscription screen: whether it is theirs, until when
// it runs, and what its button offers.
struct PlanCardState {
    enum class Action { Upgrade, Current, CurrentPlan };

    bool free = false;    // costs nothing
    bool current = false; // the user's plan
    // The end of the user's running subscription to this plan; none when it does not run.
    std::optional<QDateTime> activeUntil;
    Action action = Action::Upgrade;
    // Whether its button may start a checkout (a plan the user already has may not).
    bool selectable = true;

    static PlanCardState describe(const Plan& plan, const std::optional<User>& user,
                                  const QDateTime& now);

    friend bool operator==(const PlanCardState&, const PlanCardState&) = default;
};
