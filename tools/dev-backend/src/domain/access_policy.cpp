/*
 * Turns one device's request for one server into an allow-or-refuse decision that carries a
 * machine-readable reason and a message for the user. decideAccess runs its checks in a fixed
 * order and returns at the first refusal. The helpers in the anonymous namespace only build
 * refusals and put device counts into words. The plan standing supplies two things: whether the
 * plan is paid and active, and the limits that apply.
 */
#include "domain/access_policy.h"

namespace zuvo::devbackend {
namespace {

AccessDecision refuse(std::string reason, std::string message) {
    return AccessDecision{false, std::move(reason), std::move(message)};
}

// Puts a device count into words for the limit messages: 1 gives "1 device", 3 gives "3 devices".
std::string devices(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " device" : " devices");
}

} // namespace

AccessDecision decideAccess(const AccessRequest& request) {
    const bool paid = request.standing.kind == PlanStanding::Kind::paidActive;
    if (!request.server.available) {
        return refuse("server_unavailable",
                      "This server is not available right now. Please choose another server.");
    }
    if (!request.deviceActive) {
        return refuse("device_disabled", "This device has been disabled. Please contact support.");
    }
    // An expired paid plan reaches this branch because its kind is paidExpired, not paidActive, so
    // `paid` is false.
    if (request.server.isPaid() && !paid) {
        if (request.standing.kind == PlanStanding::Kind::paidExpired) {
            return refuse("plan_expired",
                          "Your plan has expired. Renew it to use premium servers.");
        }
        return refuse("subscription_required",
                      "This server needs a premium plan. Upgrade to connect.");
    }
    const std::int64_t allowedDevices = request.standing.devicesNumber();
    // deviceRank counts from 1, so with a limit of 2 the second device passes and the third (rank
    // 3) is refused; on an expired plan `paid` is false and the free-tier reason applies.
    if (allowedDevices > 0 && request.deviceRank > allowedDevices) {
        if (paid) {
            return refuse("plan_device_limit_reached",
                          "Your plan allows " + devices(allowedDevices) +
                              ". Remove a device or upgrade your plan.");
        }
        return refuse("free_device_limit_reached", "The free plan allows " +
                                                       devices(allowedDevices) +
                                                       ". Upgrade to use more devices.");
    }
    const std::int64_t trafficLimit = request.standing.trafficLimit();
    // Uses >=, so reaching the limit exactly already refuses: with a limit of 1000 and 1000 used,
    // the request fails.
    if (trafficLimit > 0 && request.trafficUsed >= trafficLimit) {
        if (paid)
            return refuse("plan_limit_reached", "You have used all the traffic of your plan.");
        return refuse("free_limit_reached",
                      "You have used all your free traffic. Upgrade for unlimited traffic.");
    }
    return AccessDecision{true, "", "You can connect to this server."};
}

} // namespace zuvo::devbackend
