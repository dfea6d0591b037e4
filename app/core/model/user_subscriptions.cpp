/*
 * Reads and writes one subscription-history entry, with every field strict: numeric fields must be
 * JSON integers and text fields JSON strings. A price sent as "990" or 9.9 therefore throws
 * ModelParseError instead of being converted. Absent and null fields become nullopt, and toJson
 * writes each nullopt back as null under the same key, so a written entry reads back equal.
 */
#include "model/user_subscriptions.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {
constexpr const char* kRecord = "UserSubscription";
}

UserSubscription UserSubscription::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    UserSubscription entry;
    // Both ids are required: a missing or null one throws "must be present".
    entry.id = requiredInt(json, kRecord, "id");
    entry.userId = requiredInt(json, kRecord, "user_id");
    entry.planId = strictInt(json, kRecord, "plan_id");
    entry.planName = strictText(json, kRecord, "plan_name");
    entry.subscription = strictText(json, kRecord, "subscription");
    entry.startedAt = strictText(json, kRecord, "started_at");
    entry.endsAt = strictText(json, kRecord, "ends_at");
    entry.priceCents = strictInt(json, kRecord, "price_cents");
    entry.currency = strictText(json, kRecord, "currency");
    entry.trafficLimit = strictInt(json, kRecord, "traffic_limit");
    entry.stripeSubscriptionId = strictText(json, kRecord, "stripe_subscription_id");
    entry.stripePriceId = strictText(json, kRecord, "stripe_price_id");
    entry.notes = strictText(json, kRecord, "notes");
    entry.paymentType = strictText(json, kRecord, "payment_type");
    return entry;
}

JsonMap UserSubscription::toJson() const {
    return {
        {"id", id},
        {"user_id", userId},
        {"plan_id", orNull(planId)},
        {"plan_name", orNull(planName)},
        {"subscription", orNull(subscription)},
        {"started_at", orNull(startedAt)},
        {"ends_at", orNull(endsAt)},
        {"price_cents", orNull(priceCents)},
        {"currency", orNull(currency)},
        {"traffic_limit", orNull(trafficLimit)},
        {"stripe_subscription_id", orNull(stripeSubscriptionId)},
        {"stripe_price_id", orNull(stripePriceId)},
        {"notes", orNull(notes)},
        {"payment_type", orNull(paymentType)},
    };
}
