#include "model/admin_user.h"

#include "model/admin_value_conversions.h"
#include "model/json_fields.h"

using namespace admin_values;
using json_fields::orNull;

AdminUser AdminUser::fromJson(const JsonMap& json) {
    json_fields::requireObject(json, "AdminUser");
    return {
        .id = _toInt(json, "id"),
        .uuid = _toStr(json, "uuid"),
        .code = json_fields::optionalText(json, "code"),
        .name = _toStr(json, "name"),
        .email = _toStr(json, "email"),
        .active = _toBool(json, "active"),
        .planId = _toNullableInt(json, "plan_id"),
        .subscription = json_fields::optionalText(json, "subscription"),
        .trafficUsed = _toInt(json, "traffic_used"),
        .trafficLimit = _toInt(json, "traffic_limit"),
        .devicesCount = _toInt(json, "devices_count"),
        .downloadBytes = _toInt(json, "download_bytes"),
        .uploadBytes = _toInt(json, "upload_bytes"),
    };
}

JsonMap AdminUser::toJson() const {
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
