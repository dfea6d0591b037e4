/*
 * Registers the signed-in user's read-only endpoints: profile, traffic against the plan limit,
 * usage totals and subscription history. Each handler runs one database transaction whose returned
 * Json becomes the 200 answer. The caller is taken from the request context of a signedIn route.
 */
#include "backend_context.h"
#include "domain/plan_standing.h"
#include "domain/record_json.h"
#include "http/router.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "storage/subscription_repository.h"
#include "storage/user_repository.h"

namespace zuvo::devbackend {
namespace {

void me(BackendContext& backend, RequestContext& context) {
    // The lambda's Json is the transaction's result, so the answer is written only after the
    // transaction call has returned.
    context.json(200, backend.database.transaction([&](Connection& connection) {
        return currentUserJson(backend, connection, context.caller().user);
    }));
}

void trafficStats(BackendContext& backend, RequestContext& context) {
    const UserRecord& user = context.caller().user;
    context.json(200, backend.database.transaction([&](Connection& connection) {
        // Same order as currentUserJson: advance traffic, then read usage, so traffic_used
        // includes that step.
        backend.traffic.advance(connection);
        const UserUsage usage = UserRepository(connection).usage(user.id);
        // The limit comes from the plan standing at this moment, not from the user record alone.
        const PlanStanding standing = planStanding(connection, user, backend.clock.nowSeconds());
        return Json{{"traffic_used", usage.trafficUsed()},
                    {"traffic_limit", standing.trafficLimit()}};
    }));
}

void usageTotal(BackendContext& backend, RequestContext& context) {
    context.json(200, backend.database.transaction([&](Connection& connection) {
        backend.traffic.advance(connection);
        const UserUsage usage = UserRepository(connection).usage(context.caller().user.id);
        // Sends the raw download and upload counters next to the total that UserUsage derives from
        // them.
        return Json{{"download_bytes", usage.downloadBytes},
                    {"upload_bytes", usage.uploadBytes},
                    {"devices_count", usage.devicesCount},
                    {"traffic_used", usage.trafficUsed()}};
    }));
}

void subscriptionHistory(BackendContext& backend, RequestContext& context) {
    // The time is read once, before the transaction, so every entry is judged against the same
    // now.
    const std::int64_t now = backend.clock.nowSeconds();
    context.json(200, backend.database.transaction([&](Connection& connection) {
        // An account without subscriptions still gets {"data": []}, not null.
        Json entries = Json::array();
        for (const SubscriptionRecord& entry :
             SubscriptionRepository(connection).listForUser(context.caller().user.id)) {
            entries.push_back(subscriptionJson(entry, now));
        }
        return Json{{"data", std::move(entries)}};
    }));
}

} // namespace

// Each handler captures the backend by reference, so the backend must outlive the router.
void registerUserRoutes(Router& router, BackendContext& backend) {
    router.add("GET", "/api/me", Access::signedIn,
               [&backend](RequestContext& c) { me(backend, c); });
    router.add("GET", "/api/user/stats", Access::signedIn,
               [&backend](RequestContext& c) { trafficStats(backend, c); });
    router.add("GET", "/api/user/usage-total", Access::signedIn,
               [&backend](RequestContext& c) { usageTotal(backend, c); });
    router.add("GET", "/api/account/subscription-history", Access::signedIn,
               [&backend](RequestContext& c) { subscriptionHistory(backend, c); });
}

} // namespace zuvo::devbackend
