/*
 * Maps plan rows to PlanRecord and back over a borrowed Connection. Every read selects the
 * kColumns list and readPlan reads it by position, while bindColumns binds the writable columns in
 * INSERT and UPDATE order, so these three must change together. Lookups by key and by price id
 * treat an empty value as absent, and the paged search matches key, name and price id.
 */
#include "storage/plan_repository.h"

#include "storage/database.h"
#include "storage/searched_page.h"

namespace zuvo::devbackend {
namespace {

constexpr std::string_view kColumns = "id, key, name, price_cents, currency, interval, "
                                      "stripe_price_id, traffic_limit, devices_number, created_at, "
                                      "updated_at";

// Starts with a space because "FROM plans" does not end in one. ?1 is the raw search, where empty
// matches all rows, and ?2 is the LIKE pattern from containsPattern.
constexpr std::string_view kSearch = " WHERE (?1 = '' OR key LIKE ?2 ESCAPE '\\' OR name LIKE ?2 "
                                     "ESCAPE '\\' OR stripe_price_id LIKE ?2 ESCAPE '\\')";

PlanRecord readPlan(const Statement& row) {
    PlanRecord plan;
    plan.id = row.integer(0);
    plan.key = row.text(1);
    plan.name = row.text(2);
    plan.priceCents = row.integer(3);
    plan.currency = row.text(4);
    plan.interval = row.text(5);
    plan.stripePriceId = row.text(6);
    plan.trafficLimit = row.integer(7);
    plan.devicesNumber = row.integer(8);
    plan.createdAt = row.integer(9);
    plan.updatedAt = row.integer(10);
    return plan;
}

std::string selectPlans(std::string_view rest) {
    // The spaces around FROM plans let rest start directly with WHERE or ORDER BY.
    return "SELECT " + std::string(kColumns) + " FROM plans " + std::string(rest);
}

// Binds every column but id, in the column order of the INSERT and UPDATE below (1 to 10).
void bindColumns(Statement& statement, const PlanRecord& plan) {
    statement.bindAll(plan.key, plan.name, plan.priceCents, plan.currency, plan.interval,
                      plan.stripePriceId, plan.trafficLimit, plan.devicesNumber, plan.createdAt,
                      plan.updatedAt);
}

} // namespace

const SortColumns& PlanRepository::sortColumns() {
    // name sorts case-insensitively, so "basic" and "Basic" fall together instead of capitals
    // sorting first.
    static const SortColumns columns{{"id", "id"},
                                     {"name", "name COLLATE NOCASE"},
                                     {"key", "key"},
                                     {"price_cents", "price_cents"},
                                     {"created_at", "created_at"}};
    return columns;
}

std::optional<PlanRecord> PlanRepository::findById(std::int64_t id) {
    Statement query = connection_.prepare(selectPlans("WHERE id = ?"));
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readPlan(query);
}

std::optional<PlanRecord> PlanRepository::findByStripePriceId(const std::string& priceId) {
    Statement query =
        connection_.prepare(selectPlans("WHERE stripe_price_id = ? AND stripe_price_id <> ''"));
    query.bind(1, priceId);
    if (!query.step())
        return std::nullopt;
    return readPlan(query);
}

std::optional<PlanRecord> PlanRepository::defaultFreePlan() {
    // The default free plan is the oldest one priced at zero; if there is none, the result is
    // empty.
    Statement query = connection_.prepare(selectPlans("WHERE price_cents = 0 ORDER BY id LIMIT 1"));
    if (!query.step())
        return std::nullopt;
    return readPlan(query);
}

bool PlanRepository::keyTaken(const std::string& key, std::int64_t exceptId) {
    // An empty key is never reported as taken; exceptId excludes the plan being edited.
    Statement query =
        connection_.prepare("SELECT 1 FROM plans WHERE key = ? AND key <> '' AND id <> ?");
    query.bindAll(key, exceptId);
    return query.step();
}

bool PlanRepository::stripePriceIdTaken(const std::string& priceId, std::int64_t exceptId) {
    Statement query = connection_.prepare(
        "SELECT 1 FROM plans WHERE stripe_price_id = ? AND stripe_price_id <> '' AND id <> ?");
    query.bindAll(priceId, exceptId);
    return query.step();
}

std::int64_t PlanRepository::subscriberCount(std::int64_t planId) {
    Statement query = connection_.prepare("SELECT COUNT(*) FROM users WHERE plan_id = ?");
    query.bind(1, planId);
    // COUNT(*) always yields one row, so the step result needs no check; an unknown plan counts 0.
    query.step();
    return query.integer(0);
}

std::vector<PlanRecord> PlanRepository::listAll() {
    // Cheapest first, with ties broken by id.
    Statement query = connection_.prepare(selectPlans("ORDER BY price_cents, id"));
    std::vector<PlanRecord> plans;
    while (query.step())
        plans.push_back(readPlan(query));
    return plans;
}

Page<PlanRecord> PlanRepository::listPage(const PageRequest& request) {
    return searchedPage<PlanRecord>(
        connection_, std::string(kColumns), "FROM plans" + std::string(kSearch),
        sortColumns().orderBy(request.sortBy, request.descending, "id"), request, readPlan);
}

std::int64_t PlanRepository::insert(const PlanRecord& plan) {
    Statement insert = connection_.prepare(
        "INSERT INTO plans (key, name, price_cents, currency, interval, stripe_price_id, "
        "traffic_limit, "
        "devices_number, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindColumns(insert, plan);
    insert.run();
    // Returns the rowid SQLite assigned to the new plan.
    return connection_.lastInsertId();
}

void PlanRepository::update(const PlanRecord& plan) {
    Statement update = connection_.prepare(
        "UPDATE plans SET key = ?, name = ?, price_cents = ?, currency = ?, interval = ?, "
        "stripe_price_id = ?, "
        "traffic_limit = ?, devices_number = ?, created_at = ?, updated_at = ? WHERE id = ?");
    bindColumns(update, plan);
    // The id fills the 11th placeholder, after the ten bound by bindColumns.
    update.bind(11, plan.id);
    update.run();
}

void PlanRepository::remove(std::int64_t id) {
    Statement remove = connection_.prepare("DELETE FROM plans WHERE id = ?");
    remove.bind(1, id);
    remove.run();
}

} // namespace zuvo::devbackend
