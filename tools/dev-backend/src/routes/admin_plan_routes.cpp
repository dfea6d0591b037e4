/*
 * Registers the admin plan routes: a sorted, paged list and the shared create, update and delete
 * routes. Creating and updating check that keys and Stripe price ids are unique. Deleting is
 * refused while any user is subscribed to the plan.
 */
#include "domain/record_json.h"
#include "http/page_query.h"
#include "routes/admin_resource.h"
#include "routes/routes.h"
#include "storage/plan_repository.h"

namespace zuvo::devbackend {
namespace {

// Applies the members present in the body; a new plan needs a name. Keys and Stripe price ids
// identify a plan, so each may belong to one plan only.
void applyPlanFields(Connection& connection, RequestContext& context, PlanRecord& plan,
                     bool creating) {
    RequestFields fields = context.fields();
    // On update the name is read only when sent, so a PUT without it keeps the stored name. A POST
    // must always carry one.
    if (creating || fields.has("name")) {
        plan.name = fields.requiredText("name");
        fields.refuseHiddenCharacters("name", plan.name);
    }
    if (const auto key = fields.optionalText("key", 64))
        plan.key = *key;
    // The price is in cents, so the upper bound of 100,000,000 allows at most 1,000,000.00 in the
    // plan's currency.
    if (const auto price = fields.optionalInteger("price_cents", 0, 100'000'000))
        plan.priceCents = *price;
    if (const auto currency = fields.optionalText("currency", 8))
        plan.currency = *currency;
    if (const auto interval = fields.optionalText("interval", 32))
        plan.interval = *interval;
    if (const auto priceId = fields.optionalText("stripe_price_id"))
        plan.stripePriceId = *priceId;
    if (const auto limit = fields.optionalInteger("traffic_limit", 0, INT64_MAX))
        plan.trafficLimit = *limit;
    if (const auto devices = fields.optionalInteger("devices_number", 0, 1'000'000))
        plan.devicesNumber = *devices;

    // Uniqueness is checked against the record after the body is applied, so an update that leaves
    // the key unchanged is checked too. It passes because plan.id excludes the plan itself. Empty
    // values skip the check, so any number of plans may have no key.
    PlanRepository plans(connection);
    if (!plan.key.empty() && plans.keyTaken(plan.key, plan.id))
        fields.addError("key", "The key has already been taken.");
    if (!plan.stripePriceId.empty() && plans.stripePriceIdTaken(plan.stripePriceId, plan.id)) {
        fields.addError("stripe_price_id", "The stripe price id has already been taken.");
    }
    fields.check();
}

void removePlan(Connection& connection, const PlanRecord& plan) {
    PlanRepository plans(connection);
    // Deleting a plan would silently drop its subscribers to the free tier.
    if (const std::int64_t subscribers = plans.subscriberCount(plan.id); subscribers > 0) {
        throw HttpError::conflict("The plan cannot be deleted while " +
                                  std::to_string(subscribers) +
                                  (subscribers == 1 ? " user is" : " users are") + " on it.");
    }
    plans.remove(plan.id);
}

} // namespace

void registerAdminPlanRoutes(Router& router, BackendContext& backend) {
    router.add(
        "GET", "/api/admin/plans", Access::administrator, [&backend](RequestContext& context) {
            const PageRequest request = readPageQuery(context, PlanRepository::sortColumns());
            context.json(200, backend.database.transaction([&](Connection& connection) {
                const Page<PlanRecord> page = PlanRepository(connection).listPage(request);
                Json data = Json::array();
                for (const PlanRecord& plan : page.rows)
                    data.push_back(planJson(plan));
                return pageJson(std::move(data), request.page, request.pageSize, page.total);
            }));
        });
    registerAdminResource<PlanRecord>(
        router, backend,
        {.path = "/api/admin/plans",
         .auditType = "Plan",
         .missingMessage = "The plan does not exist.",
         .find = [](Connection& c, std::int64_t id) { return PlanRepository(c).findById(id); },
         .insert = [](Connection& c, PlanRecord& plan) { return PlanRepository(c).insert(plan); },
         .update = [](Connection& c, const PlanRecord& plan) { PlanRepository(c).update(plan); },
         .remove = removePlan,
         .toJson = planJson,
         .apply = applyPlanFields});
}

} // namespace zuvo::devbackend
