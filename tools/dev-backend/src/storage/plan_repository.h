#pragma once

#include "storage/page_request.h"
#include "storage/records.h"
#include "storage/sort_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace zuvo::devbackend {

class Connection;

class PlanRepository {
public:
    static const SortColumns& sortColumns();

    explicit PlanRepository(Connection& connection) : connection_(connection) {}

    std::optional<PlanRecord> findById(std::int64_t id);
    std::optional<PlanRecord> findByStripePriceId(const std::string& priceId);
    // The free tier's terms: the free plan with the lowest id.
    std::optional<PlanRecord> defaultFreePlan();
    // Another plan (not `exceptId`) that already uses this key / price id.
    bool keyTaken(const std::string& key, std::int64_t exceptId);
    bool stripePriceIdTaken(const std::string& priceId, std::int64_t exceptId);
    std::int64_t subscriberCount(std::int64_t planId);

    // Cheapest first, as the subscription screen lists them.
    std::vector<PlanRecord> listAll();
    // Matches the search text in key, name and Stripe price id.
    Page<PlanRecord> listPage(const PageRequest& request);

    std::int64_t insert(const PlanRecord& plan);
    void update(const PlanRecord& plan);
    void remove(std::int64_t id);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
