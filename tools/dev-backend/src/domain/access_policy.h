#pragma once

#include "domain/plan_standing.h"
#include "storage/records.h"

#include <cstdint>
#include <string>

namespace zuvo::devbackend {

struct AccessDecision {
    bool canStart = false;
    std::string reason; // empty when allowed
    std::string message;
};

// Everything the decision needs about one device asking for one server.
struct AccessRequest {
    const ServerRecord& server;
    bool deviceActive = true;
    // Position of the device among the user's active devices, oldest first, from 1; a device the
    // user has not used yet comes after all of them.
    std::int64_t deviceRank = 1;
    PlanStanding standing;
    std::int64_t trafficUsed = 0;
};

// The rules, checked in this order, first refusal wins:
// 1. the server is not available: "server_unavailable";
// 2. the device was disabled by an administrator: "device_disabled";
// 3. a paid server without an active paid plan: "plan_expired" when the paid plan ran out,
//    else "subscription_required";
// 4. more devices than the terms allow: "plan_device_limit_reached" on a paid plan,
//    "free_device_limit_reached" on the free tier;
// 5. traffic used reached the terms' limit: "plan_limit_reached" on a paid plan,
//    "free_limit_reached" on the free tier.
// A limit of 0 means unlimited.
AccessDecision decideAccess(const AccessRequest& request);

} // namespace zuvo::devbackend
