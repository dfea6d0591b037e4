#include "backend_context.h"
#include "domain/record_json.h"
#include "http/http_error.h"
#include "http/page_query.h"
#include "http/router.h"
#include "routes/routes.h"
#include "storage/plan_repository.h"

namespace zuvo::devbackend {
namespace {

constexpr const char* kAuditType = "Plan";

PlanRecord findPlan(Connection& connection, std::int64_t id)
{
    auto plan = PlanRepository(connection).findById(id);
    if (!plan) throw HttpError::notFound("The plan does not exist.");
    return std::move(*plan);
}

// Applies the members present in the body; a new plan needs a name. Keys and Stripe price ids
// identify a plan, so each may belong to one plan only.
void applyPlanFields(Connection& connection, RequestContext& context, PlanRecord& plan, bool creating)
{
    RequestFields fields = context.fields();
    if (creating || fields.has("name")) plan.name = fields.requiredText("name");
    if (const auto key = fields.optionalText("key", 64)) plan.key = *key;
    if (const auto price = fields.optionalInteger("price_cents", 0, 100'000'000)) plan.priceCents = *price;
    if (const auto currency = fields.optionalText("currency", 8)) plan.currency = *currency;
    if (const auto interval = fields.optionalText("interval", 32)) plan.interval = *interval;
    if (const auto priceId = fields.optionalText("stripe_price_id")) plan.stripePriceId = *priceId;
    if (const auto limit = fields.optionalInteger("traffic_limit", 0, INT64_MAX)) plan.trafficLimit = *limit;
    if (const auto devices = fields.optionalInteger("devices_number", 0, 1'000'000)) plan.devicesNumber = *devices;

    PlanRepository plans(connection);
    if (!plan.key.empty() && plans.keyTaken(plan.key, plan.id)) fields.addError("key", "The key has already been taken.");
    if (!plan.stripePriceId.empty() && plans.stripePriceIdTaken(plan.stripePriceId, plan.id)) {
        fields.addError("stripe_price_id", "The stripe price id has already been taken.");
    }
    fields.check();
}

void listPlans(BackendContext& backend, RequestContext& context)
{
    const PageRequest request = readPageQuery(context, PlanRepository::sortColumns());
    context.json(200, backend.database.transaction([&](Connection& connection) {
        const Page<PlanRecord> page = PlanRepository(connection).listPage(request);
        Json data = Json::array();
        for (const PlanRecord& plan : page.rows) data.push_back(planJson(plan));
        return pageJson(std::move(data), request.page, request.pageSize, page.total);
    }));
}

void createPlan(BackendContext& backend, RequestContext& context)
{
    context.json(201, backend.database.transaction([&](Connection& connection) {
        PlanRecord plan;
        applyPlanFields(connection, context, plan, true);
        plan.createdAt = plan.updatedAt = backend.clock.nowSeconds();
        PlanRepository plans(connection);
        const Json json = planJson(*plans.findById(plans.insert(plan)));
        backend.audit.record(connection, context, "created", kAuditType, json.at("id").get<std::int64_t>(), nullptr,
                             json);
        return json;
    }));
}

void updatePlan(BackendContext& backend, RequestContext& context)
{
    const std::int64_t id = context.pathId("id");
    context.json(200, backend.database.transaction([&](Connection& connection) {
        PlanRecord plan = findPlan(connection, id);
        const Json before = planJson(plan);
        applyPlanFields(connection, context, plan, false);
        plan.updatedAt = backend.clock.nowSeconds();
        PlanRepository(connection).update(plan);
        Json after = planJson(plan);
        backend.audit.recordChanges(connection, context, "updated", kAuditType, id, before, after);
        return after;
    }));
}

void deletePlan(BackendContext& backend, RequestContext& context)
{
    const std::int64_t id = context.pathId("id");
    backend.database.transaction([&](Connection& connection) {
        PlanRepository plans(connection);
        const PlanRecord plan = findPlan(connection, id);
        // Deleting a plan would silently drop its subscribers to the free tier.
        if (const std::int64_t subscribers = plans.subscriberCount(id); subscribers > 0) {
            throw HttpError::conflict("The plan cannot be deleted while " + std::to_string(subscribers) +
                                      (subscribers == 1 ? " user is" : " users are") + " on it.");
        }
        plans.remove(id);
        backend.audit.record(connection, context, "deleted", kAuditType, id, planJson(plan), nullptr);
    });
    context.noContent();
}

} // namespace

void registerAdminPlanRoutes(Router& router, BackendContext& backend)
{
    router.add("GET", "/api/admin/plans", Access::administrator, [&backend](RequestContext& c) { listPlans(backend, c); });
    router.add("POST", "/api/admin/plans", Access::administrator,
               [&backend](RequestContext& c) { createPlan(backend, c); });
    router.add("PUT", "/api/admin/plans/{id}", Access::administrator,
               [&backend](RequestContext& c) { updatePlan(backend, c); });
    router.add("DELETE", "/api/admin/plans/{id}", Access::administrator,
               [&backend](RequestContext& c) { deletePlan(backend, c); });
}

} // namespace zuvo::devbackend
