/*
 * Builds a User from a backend JSON object and writes it back under the same keys. Reading throws
 * ModelParseError unless the value is an object with an integer "id". uuid, name and email must be
 * strings when present and fall back to empty text. The traffic counters and plan id must be JSON
 * integers, while code and the subscription texts accept any JSON type in its text form. A JSON
 * null counts as absent everywhere.
 */
#include "model/user.h"

#include "model/json_fields.h"

using namespace json_fields;

namespace {
constexpr const char* kRecord = "User";
}

User User::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    User user;
    user.id = requiredInt(json, kRecord, "id");
    user.uuid = strictText(json, kRecord, "uuid").value_or(QString());
    user.code = optionalText(json, "code");
    user.name = strictText(json, kRecord, "name").value_or(QString());
    user.email = strictText(json, kRecord, "email").value_or(QString());
    // Any non-boolean value other than the number zero reads as true: 0 and 0.0 give false, but
    // "0" gives true; absent or null gives false.
    user.active = flagUnlessZero(json, "active");
    user.isAdmin = flagUnlessZero(json, "is_admin");
    user.trafficUsed = strictInt(json, kRecord, "traffic_used");
    user.trafficLimit = strictInt(json, kRecord, "traffic_limit");
    user.subscription = optionalText(json, "subscription");
    user.planId = strictInt(json, kRecord, "plan_id");
    user.stripeCustomerId = optionalText(json, "stripe_customer_id");
    user.stripeSubscriptionId = optionalText(json, "stripe_subscription_id");
    user.subscriptionStartedAt = optionalText(json, "subscription_started_at");
    user.subscriptionEndsAt = optionalText(json, "subscription_ends_at");
    user.subscriptionRenewedAt = optionalText(json, "subscription_renewed_at");
    user.subscriptionCanceledAt = optionalText(json, "subscription_canceled_at");
    return user;
}

JsonMap User::toJson() const {
    // Absent optionals are written as JSON null, but uuid, name and email always as strings, so a
    // missing uuid reads back as an empty string.
    return {
        {"id", id},
        {"uuid", uuid.toStdString()},
        {"code", orNull(code)},
        {"name", name.toStdString()},
        {"email", email.toStdString()},
        {"active", active},
        {"is_admin", isAdmin},
        {"traffic_used", orNull(trafficUsed)},
        {"traffic_limit", orNull(trafficLimit)},
        {"subscription", orNull(subscription)},
        {"plan_id", orNull(planId)},
        {"stripe_customer_id", orNull(stripeCustomerId)},
        {"stripe_subscription_id", orNull(stripeSubscriptionId)},
        {"subscription_started_at", orNull(subscriptionStartedAt)},
        {"subscription_ends_at", orNull(subscriptionEndsAt)},
        {"subscription_renewed_at", orNull(subscriptionRenewedAt)},
        {"subscription_canceled_at", orNull(subscriptionCanceledAt)},
    };
}
