/*
 * Converts subscription plans between backend JSON and AdminPlan. Reading requires an object with
 * an id. Missing key and name become empty texts and missing numbers become 0, while currency,
 * interval and the price id stay absent.
 */
#include "model/admin_plan.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {
constexpr const char* kRecord = "AdminPlan";
}

AdminPlan AdminPlan::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    return {
        .id = requiredInt(json, kRecord, "id"),
        .key = strictText(json, kRecord, "key").value_or(QString()),
        .name = strictText(json, kRecord, "name").value_or(QString()),
        .priceCents = strictInt(json, kRecord, "price_cents").value_or(0),
        .currency = strictText(json, kRecord, "currency"),
        .interval = strictText(json, kRecord, "interval"),
        .stripePriceId = strictText(json, kRecord, "stripe_price_id"),
        .trafficLimit = strictInt(json, kRecord, "traffic_limit").value_or(0),
        .devicesNumber = strictInt(json, kRecord, "devices_number").value_or(0),
    };
}

JsonMap AdminPlan::toJson() const {
    // Writes key and name as text even when empty, whereas currency, interval and the price id
    // become null when absent; id is left out.
    return {
        {"key", key.toStdString()},      {"name", name.toStdString()},
        {"price_cents", priceCents},     {"currency", orNull(currency)},
        {"interval", orNull(interval)},  {"stripe_price_id", orNull(stripePriceId)},
        {"traffic_limit", trafficLimit}, {"devices_number", devicesNumber},
    };
}
