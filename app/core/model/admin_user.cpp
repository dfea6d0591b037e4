/*
 * Converts administration user records between backend JSON and AdminUser. Unlike the device and
 * plan records, reading insists only on an object. Every other member goes through the loose
 * conversions, so a missing or odd value becomes an empty text, 0, false or absent instead of
 * failing.
 */
#include "model/admin_user.h"

#include "model/admin_value_conversions.h"
#include "model/json_fields.h"

using namespace admin_values;
using json_fields::orNull;

AdminUser AdminUser::fromJson(const JsonMap& json) {
    json_fields::requireObject(json, "AdminUser");
    return {
        .id = toInt(json, "id"),
        .uuid = toStr(json, "uuid"),
        .code = json_fields::optionalText(json, "code"),
        .name = toStr(json, "name"),
        .email = toStr(json, "email"),
        .active = toBool(json, "active"),
        .planId = toNullableInt(json, "plan_id"),
        .subscription = json_fields::optionalText(json, "subscription"),
        .trafficUsed = toInt(json, "traffic_used"),
        .trafficLimit = toInt(json, "traffic_limit"),
        .devicesCount = toInt(json, "devices_count"),
        .downloadBytes = toInt(json, "download_bytes"),
        .uploadBytes = toInt(json, "upload_bytes"),
    };
}

JsonMap AdminUser::toJson() const {
    // Unlike the device and plan records, includes id; code, planId and subscription become null
    // when absent, and every other text is written even when empty.
    return {
        {"id", id},
        {"uuid", uuid.toStdString()},
        {"code", orNull(code)},
        {"name", name.toStdString()},
        {"email", email.toStdString()},
        {"active", active},
        {"plan_id", orNull(planId)},
        {"subscription", orNull(subscription)},
        {"traffic_used", trafficUsed},
        {"traffic_limit", trafficLimit},
        {"devices_count", devicesCount},
        {"download_bytes", downloadBytes},
        {"upload_bytes", uploadBytes},
    };
}
