/*
 * Converts administration device records between backend JSON and AdminDevice. Reading is strict:
 * it refuses a non-object record or a non-object "user". It also checks members it does not keep
 * (the user's e-mail and both timestamps), so a mistyped one fails the whole answer. Writing sends
 * the editable members back, with absent optional values as null.
 */
#include "model/admin_device.h"

#include "model/admin_value_conversions.h"
#include "model/json_fields.h"
#include "model/model_parse_error.h"

using namespace json_fields;

namespace {

constexpr const char* kRecord = "AdminDevice";

// The attached user, when there is one; its e-mail is only checked, the list shows the name.
std::optional<QString> attachedUserName(const JsonMap& json) {
    const JsonMap* user = member(json, "user");
    // No user member gives no name; a user that is present but not an object is refused rather
    // than ignored.
    if (!user)
        return std::nullopt;
    if (!user->is_object())
        throw ModelParseError("AdminDevice: \"user\" must be an object");
    // The e-mail's value is discarded; the call only rejects a mistyped one.
    strictText(*user, "AdminDevice.user", "email");
    return strictText(*user, "AdminDevice.user", "name");
}

} // namespace

AdminDevice AdminDevice::fromJson(const JsonMap& json) {
    requireObject(json, kRecord);
    AdminDevice device{
        .id = requiredInt(json, kRecord, "id"),
        .deviceUid = strictText(json, kRecord, "device_uid").value_or(QString()),
        .userId = strictInt(json, kRecord, "user_id"),
        .userName = attachedUserName(json),
        .platform = strictText(json, kRecord, "platform"),
        .xrayClientUuid = strictText(json, kRecord, "xray_client_uuid"),
        .xrayEmail = strictText(json, kRecord, "xray_email"),
        .downloadBytes = strictInt(json, kRecord, "download_bytes").value_or(0),
        .uploadBytes = strictInt(json, kRecord, "upload_bytes").value_or(0),
        .lastSeenAt = strictText(json, kRecord, "last_seen_at"),
        .active = admin_values::toBool(json, "active"),
    };
    // These values are dropped after the check; a mistyped timestamp still fails the device.
    strictText(json, kRecord, "created_at");
    strictText(json, kRecord, "updated_at");
    return device;
}

JsonMap AdminDevice::toJson() const {
    // Example: a device with no platform and 10 downloaded bytes sends "platform": null and
    // "download_bytes": 10. id and userName are never written.
    return {
        {"device_uid", deviceUid.toStdString()},
        {"user_id", orNull(userId)},
        {"platform", orNull(platform)},
        {"xray_client_uuid", orNull(xrayClientUuid)},
        {"xray_email", orNull(xrayEmail)},
        {"download_bytes", downloadBytes},
        {"upload_bytes", uploadBytes},
        {"last_seen_at", orNull(lastSeenAt)},
        {"active", active},
    };
}
