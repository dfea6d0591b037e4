/*
 * Reads a plan from the backend and writes it back. The id accepts an integer or an integer text,
 * and the text fields take any value's text form. The price, traffic and device counts must be
 * JSON integers but default to 0 when missing.
 */
#include "model/plan.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {
constexpr const char* kRecord = "Plan";
}

Plan Plan::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    Plan plan;
    plan.id = integerOrParsedText(json, "id");
    plan.key = text(json, "key");
    plan.name = text(json, "name");
    plan.priceCents = strictInt(json, kRecord, "price_cents").value_or(0);
    plan.currency = text(json, "currency");
    plan.interval = text(json, "interval");
    plan.stripePriceId = text(json, "stripe_price_id");
    plan.trafficLimit = strictInt(json, kRecord, "traffic_limit").value_or(0);
    plan.devicesNumber = strictInt(json, kRecord, "devices_number").value_or(0);
    return plan;
}

JsonMap Plan::toJson() const {
    // Writes the id as an integer or null and every other field as read, so this form decodes back
    // to an equal Plan.
    return {
        {"id", orNull(id)},
        {"key", key.toStdString()},
        {"name", name.toStdString()},
        {"price_cents", priceCents},
        {"currency", currency.toStdString()},
        {"interval", interval.toStdString()},
        {"stripe_price_id", stripePriceId.toStdString()},
        {"traffic_limit", trafficLimit},
        {"devices_number", devicesNumber},
    };
}
