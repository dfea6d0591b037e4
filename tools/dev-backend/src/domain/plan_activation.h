#pragma once

#include "storage/records.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

struct ActivationSource {
    std::string paymentType; // "stripe", "admin", "seed"
    std::optional<std::string> notes;
    std::optional<std::string> stripeSubscriptionId;
};

// Puts `plan` in force for `user` (subscription "active", start and end by the plan's interval)
// and appends the history entry. Buying the plan that is already active extends it from its
// current end. The user's row is written; `user` is updated in place.
SubscriptionRecord activatePlan(Connection& connection, UserRecord& user, const PlanRecord& plan,
                                std::int64_t now, const ActivationSource& source);

} // namespace zuvo::devbackend
