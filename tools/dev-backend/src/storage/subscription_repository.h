#pragma once

#include "storage/records.h"

#include <vector>

namespace zuvo::devbackend {

class Connection;

// The subscription history: one row per activation of a plan.
class SubscriptionRepository {
public:
    explicit SubscriptionRepository(Connection& connection) : connection_(connection) {}

    std::int64_t insert(const SubscriptionRecord& entry);
    // Newest first.
    std::vector<SubscriptionRecord> listForUser(std::int64_t userId);
    // Marks the user's entries still "active" as "ended"; a new activation replaces them.
    void endActive(std::int64_t userId);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
