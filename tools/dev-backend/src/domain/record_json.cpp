/*
 * Renders storage records as the JSON objects the API returns, with separate user and
 * administrator views of accounts, servers and devices. Depending on the member, an unset optional
 * is either left out (putIfSet, putTimeIfSet) or written as null. Timestamps go out as ISO text
 * through isoTimestamp. Subscription status is judged against the time passed in, so a lapsed
 * "active" entry reads "expired". pageJson wraps any list in pagination data.
 */
#include "domain/record_json.h"

#include "storage/server_fields.h"
#include "time_text.h"

namespace zuvo::devbackend {
namespace {

// An unset optional leaves the key out entirely rather than writing null.
template <typename T> void putIfSet(Json& object, const char* key, const std::optional<T>& value) {
    if (value)
        object[key] = *value;
}

void putTimeIfSet(Json& object, const char* key, const std::optional<std::int64_t>& value) {
    if (value)
        object[key] = isoTimestamp(*value);
}

// The third argument turns parse exceptions off, so unreadable text gives a discarded value, which
// is not an object; that value, like any text that is not an object, becomes null.
Json parsedObjectOrNull(const std::optional<std::string>& text) {
    if (!text)
        return nullptr;
    Json value = Json::parse(*text, nullptr, false);
    return value.is_object() ? value : Json();
}

// The members both views of an account start with.
Json accountJson(const UserRecord& user) {
    // "code" is left out when unset, while "email" is always present and becomes "" when unknown.
    Json json{{"id", user.id}, {"uuid", user.uuid}};
    putIfSet(json, "code", user.code);
    json["name"] = user.name;
    json["email"] = user.email.value_or("");
    json["active"] = user.active;
    json["is_admin"] = user.isAdmin;
    return json;
}

} // namespace

Json userJson(const UserRecord& user, const UserUsage& usage, const PlanStanding& standing,
              std::int64_t now) {
    Json json = accountJson(user);
    json["traffic_used"] = usage.trafficUsed();
    // The limit comes from the standing's terms, not from the user's plan row, so an expired paid
    // plan reports the free limit; 0 means unlimited.
    json["traffic_limit"] = standing.trafficLimit();
    json["subscription"] = effectiveSubscription(user, now);
    putIfSet(json, "plan_id", user.planId);
    putIfSet(json, "stripe_customer_id", user.stripeCustomerId);
    putIfSet(json, "stripe_subscription_id", user.stripeSubscriptionId);
    putTimeIfSet(json, "subscription_started_at", user.subscriptionStartedAt);
    putTimeIfSet(json, "subscription_ends_at", user.subscriptionEndsAt);
    putTimeIfSet(json, "subscription_renewed_at", user.subscriptionRenewedAt);
    putTimeIfSet(json, "subscription_canceled_at", user.subscriptionCanceledAt);
    json["devices_count"] = usage.devicesCount;
    json["created_at"] = isoTimestamp(user.createdAt);
    return json;
}

// The administrator view adds the download and upload byte counts and updated_at, and leaves out
// the Stripe ids and the started, renewed and canceled times.
Json adminUserJson(const UserRecord& user, const UserUsage& usage, const PlanStanding& standing,
                   std::int64_t now) {
    Json json = accountJson(user);
    putIfSet(json, "plan_id", user.planId);
    json["subscription"] = effectiveSubscription(user, now);
    json["traffic_used"] = usage.trafficUsed();
    json["traffic_limit"] = standing.trafficLimit();
    json["devices_count"] = usage.devicesCount;
    json["download_bytes"] = usage.downloadBytes;
    json["upload_bytes"] = usage.uploadBytes;
    putTimeIfSet(json, "subscription_ends_at", user.subscriptionEndsAt);
    json["created_at"] = isoTimestamp(user.createdAt);
    json["updated_at"] = isoTimestamp(user.updatedAt);
    return json;
}

// Every member is written, including an empty Stripe price id.
Json planJson(const PlanRecord& plan) {
    return Json{{"id", plan.id},
                {"key", plan.key},
                {"name", plan.name},
                {"price_cents", plan.priceCents},
                {"currency", plan.currency},
                {"interval", plan.interval},
                {"stripe_price_id", plan.stripePriceId},
                {"traffic_limit", plan.trafficLimit},
                {"devices_number", plan.devicesNumber},
                {"created_at", isoTimestamp(plan.createdAt)},
                {"updated_at", isoTimestamp(plan.updatedAt)}};
}

// The public view lists its members one by one, so a field added to ServerRecord reaches it only
// when it is also added here.
Json serverJson(const ServerRecord& server) {
    return Json{{"id", server.id},
                {"name", server.name},
                {"host", server.host},
                {"port", server.port},
                {"type", server.type},
                {"cert_domain", server.certDomain},
                {"fingerprint", server.fingerprint},
                {"public_key", server.publicKey},
                {"short_id", server.shortId},
                {"country", server.country},
                {"flag", server.flag},
                {"latency", server.latency},
                {"server_Payment_type", server.paymentType},
                {"traffic_used", server.trafficUsed},
                {"traffic_limit", server.trafficLimit},
                {"available", server.available},
                {"sni", server.sni},
                {"uuid", server.uuid},
                {"ptype", server.pType},
                {"security", server.security},
                {"flow", server.flow},
                {"encryption", server.encryption}};
}

Json adminServerJson(const ServerRecord& server) {
    Json json{{"id", server.id}};
    // Driven by the serverFields table: each entry pairs a JSON key with a pointer to a text,
    // integer or flag member of ServerRecord, so a field added to the table appears here with no
    // other change.
    for (const ServerField& field : serverFields()) {
        const std::string key(field.jsonKey);
        switch (field.kind) {
        case ServerField::Kind::text:
            json[key] = server.*field.text;
            break;
        case ServerField::Kind::integer:
            json[key] = server.*field.integer;
            break;
        case ServerField::Kind::flag:
            json[key] = server.*field.flag;
            break;
        }
    }
    // Written after the loop, so these keys win over any table entry with the same name.
    json["latency"] = server.latency;
    json["created_at"] = isoTimestamp(server.createdAt);
    json["updated_at"] = isoTimestamp(server.updatedAt);
    return json;
}

Json adminDeviceJson(const DeviceRecord& device) {
    Json json{{"id", device.id},
              {"device_uid", device.deviceUid},
              {"device_uid_source", device.deviceUidSource}};
    // A device with no owner has neither a "user_id" nor a "user" member; the user's name defaults
    // to "" and the e-mail is left out when unknown.
    if (device.userId) {
        json["user_id"] = *device.userId;
        Json user{{"id", *device.userId}, {"name", device.userName.value_or("")}};
        putIfSet(user, "email", device.userEmail);
        json["user"] = std::move(user);
    }
    // An empty platform leaves the key out.
    if (!device.platform.empty())
        json["platform"] = device.platform;
    json["xray_client_uuid"] = device.xrayClientUuid;
    json["xray_email"] = device.xrayEmail;
    json["download_bytes"] = device.downloadBytes;
    json["upload_bytes"] = device.uploadBytes;
    putTimeIfSet(json, "last_seen_at", device.lastSeenAt);
    json["active"] = device.active;
    json["created_at"] = isoTimestamp(device.createdAt);
    json["updated_at"] = isoTimestamp(device.updatedAt);
    return json;
}

Json subscriptionJson(const SubscriptionRecord& entry, std::int64_t now) {
    // The same rule as effectiveSubscription, applied to a history entry's own status and end.
    const bool lapsed = entry.subscription == "active" && entry.endsAt && *entry.endsAt <= now;
    Json json{{"id", entry.id}, {"user_id", entry.userId}};
    putIfSet(json, "plan_id", entry.planId);
    json["plan_name"] = entry.planName;
    json["subscription"] = lapsed ? std::string("expired") : entry.subscription;
    json["started_at"] = isoTimestamp(entry.startedAt);
    putTimeIfSet(json, "ends_at", entry.endsAt);
    json["price_cents"] = entry.priceCents;
    json["currency"] = entry.currency;
    json["traffic_limit"] = entry.trafficLimit;
    putIfSet(json, "stripe_subscription_id", entry.stripeSubscriptionId);
    putIfSet(json, "stripe_price_id", entry.stripePriceId);
    putIfSet(json, "notes", entry.notes);
    json["payment_type"] = entry.paymentType;
    json["created_at"] = isoTimestamp(entry.createdAt);
    return json;
}

Json auditLogJson(const AuditLogRecord& entry) {
    Json json{{"id", entry.id}, {"action", entry.action}, {"auditable_type", entry.auditableType}};
    // Unlike the members written by putIfSet, these two keys are always present and are null when
    // unset.
    json["auditable_id"] = entry.auditableId ? Json(*entry.auditableId) : Json();
    json["user_id"] = entry.userId ? Json(*entry.userId) : Json();
    putIfSet(json, "ip_address", entry.ipAddress);
    json["old_values"] = parsedObjectOrNull(entry.oldValues);
    json["new_values"] = parsedObjectOrNull(entry.newValues);
    json["created_at"] = isoTimestamp(entry.createdAt);
    return json;
}

Json pageJson(Json data, std::int64_t page, std::int64_t perPage, std::int64_t total) {
    // Ceiling division: a total of 45 at 20 per page gives (45+19)/20 = 3; a total of 0 gives 0,
    // which is raised to 1, so an empty list still reports one page. perPage must be nonzero
    // because it is the divisor.
    const std::int64_t lastPage = std::max<std::int64_t>(1, (total + perPage - 1) / perPage);
    return Json{{"data", std::move(data)},
                {"current_page", page},
                {"last_page", lastPage},
                {"per_page", perPage},
                {"total", total}};
}

} // namespace zuvo::devbackend
