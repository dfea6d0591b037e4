/*
 * Serves the server list and the plan list as public JSON, each read in its own transaction from
 * its repository and rendered with the shared record serializers.
 */
#include "backend_context.h"
#include "domain/record_json.h"
#include "http/router.h"
#include "routes/routes.h"
#include "storage/plan_repository.h"
#include "storage/server_repository.h"

namespace zuvo::devbackend {

// The server list and the plan list are public: the client shows them before anyone signs in.

void registerServerRoutes(Router& router, BackendContext& backend) {
    router.add("GET", "/api/vpn/servers", Access::everyone, [&backend](RequestContext& context) {
        context.json(200, backend.database.transaction([&](Connection& connection) {
            // Traffic state is advanced before the servers are listed, as the device and admin
            // handlers do before reporting.
            backend.traffic.advance(connection);
            Json servers = Json::array();
            // Only the servers the repository returns from `listPublic` are included.
            for (const ServerRecord& server : ServerRepository(connection).listPublic()) {
                servers.push_back(serverJson(server));
            }
            return Json{{"servers", std::move(servers)}};
        }));
    });
}

void registerPlanRoutes(Router& router, BackendContext& backend) {
    router.add("GET", "/api/plans", Access::everyone, [&backend](RequestContext& context) {
        context.json(200, backend.database.transaction([&](Connection& connection) {
            Json plans = Json::array();
            // Every plan is listed, with no traffic step before it.
            for (const PlanRecord& plan : PlanRepository(connection).listAll())
                plans.push_back(planJson(plan));
            return Json{{"plans", std::move(plans)}};
        }));
    });
}

} // namespace zuvo::devbackend
