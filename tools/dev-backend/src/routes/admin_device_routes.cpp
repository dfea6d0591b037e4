/*
 * Registers the admin device routes: a sorted, paged list, the shared create, update and delete
 * routes, and three POST actions. The list brings traffic forward before reading. The actions are
 * reset-traffic, attach-user and detach-user. Each action runs through changeAudited, so it is
 * loaded, stored and audited the same way as an update. applyDeviceFields and attachUser collect
 * validation errors in RequestFields and call check only after every member has been examined.
 */
#include "domain/device_registry.h"
#include "domain/record_json.h"
#include "http/page_query.h"
#include "routes/admin_resource.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "storage/device_repository.h"
#include "storage/user_repository.h"
#include "time_text.h"

#include <cctype>

namespace zuvo::devbackend {
namespace {

// Accepts only the 8-4-4-4-12 layout: 36 characters, with dashes at 8, 13, 18 and 23 and hex
// digits of either case elsewhere. The version digit is not examined.
bool isUuid(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast to unsigned char keeps isxdigit defined for bytes above 127.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

void checkUserExists(Connection& connection, RequestFields& fields, std::int64_t userId) {
    if (!UserRepository(connection).findById(userId))
        fields.addError("user_id", "The selected user id is invalid.");
}

// Applies the members present in the body to `device`. A new device needs a uid; empty engine
// credentials keep (or, for a new device, issue) the ones the device has, since a device
// always carries a working pair.
void applyDeviceFields(Connection& connection, RequestContext& context, DeviceRecord& device,
                       bool creating) {
    RequestFields fields = context.fields();
    if (creating || fields.has("device_uid")) {
        if (const auto uid = readDeviceUid(fields, true)) {
            // Passing the device's own id keeps an update that resends its current uid from
            // clashing with itself.
            if (DeviceRepository(connection).uidTaken(*uid, device.id)) {
                fields.addError("device_uid", "The device uid has already been taken.");
            }
            // The uid is assigned even after an error is added. The fields.check call at the end
            // decides whether the request goes on.
            device.deviceUid = *uid;
        }
    }
    // The result has three cases. If the member is absent, the outer optional is empty and the
    // owner stays. If it is null, the inner optional is empty and assignOwner clears the owner. If
    // it is a number, the user must exist and becomes the owner.
    if (const auto userId = fields.nullableInteger("user_id", 1, INT64_MAX)) {
        if (*userId)
            checkUserExists(connection, fields, **userId);
        assignOwner(device, *userId);
    }
    if (const auto platform = fields.optionalText("platform", 32))
        device.platform = *platform;
    if (const auto uuid = fields.optionalText("xray_client_uuid", 64); uuid && !uuid->empty()) {
        if (!isUuid(*uuid))
            fields.addError("xray_client_uuid", "The xray client uuid must be a valid UUID.");
        device.xrayClientUuid = *uuid;
    }
    if (const auto email = fields.optionalText("xray_email"); email && !email->empty())
        device.xrayEmail = *email;
    if (const auto bytes = fields.optionalInteger("download_bytes", 0, INT64_MAX))
        device.downloadBytes = *bytes;
    if (const auto bytes = fields.optionalInteger("upload_bytes", 0, INT64_MAX))
        device.uploadBytes = *bytes;
    // Empty text clears last_seen_at, a timestamp that parses sets it, and any other text is an
    // error. The else-if covers a member that is present but not read as text, such as null, which
    // also clears it.
    if (const auto lastSeen = fields.optionalText("last_seen_at", 64)) {
        if (lastSeen->empty()) {
            device.lastSeenAt.reset();
        } else if (const auto parsed = parseIsoTimestamp(*lastSeen)) {
            device.lastSeenAt = parsed;
        } else {
            fields.addError("last_seen_at",
                            "The last seen at must be a date such as 2025-01-31 12:00:00.");
        }
    } else if (fields.has("last_seen_at")) {
        device.lastSeenAt.reset();
    }
    if (const auto active = fields.optionalFlag("active"))
        device.active = *active;
    fields.check();
}

// Called both at registration and inside each action handler, which builds a fresh resource for
// every request it serves.
AdminResource<DeviceRecord> deviceResource() {
    return {
        .path = "/api/admin/devices",
        .auditType = "Device",
        .missingMessage = "The device does not exist.",
        .find = [](Connection& c, std::int64_t id) { return DeviceRepository(c).findById(id); },
        .insert = [](Connection& c, DeviceRecord& device) { return insertDevice(c, device).id; },
        .update = [](Connection& c,
                     const DeviceRecord& device) { DeviceRepository(c).update(device); },
        .remove = [](Connection& c,
                     const DeviceRecord& device) { DeviceRepository(c).remove(device.id); },
        .toJson = adminDeviceJson,
        .apply = applyDeviceFields};
}

void attachUser(RequestContext& context, Connection& connection, DeviceRecord& device) {
    RequestFields fields = context.fields();
    // A bad value records its own user_id error. The "required" message is added only when the
    // member is absent and no error is recorded yet, so the field never gets both messages.
    const auto userId = fields.optionalInteger("user_id", 1, INT64_MAX);
    if (!fields.hasError("user_id") && !userId)
        fields.addError("user_id", "The user id field is required.");
    if (userId)
        checkUserExists(connection, fields, *userId);
    fields.check();
    assignOwner(device, userId);
}

} // namespace

void registerAdminDeviceRoutes(Router& router, BackendContext& backend) {
    router.add(
        "GET", "/api/admin/devices", Access::administrator, [&backend](RequestContext& context) {
            const PageRequest request = readPageQuery(context, DeviceRepository::sortColumns());
            context.json(200, backend.database.transaction([&](Connection& connection) {
                // Traffic is advanced inside the same transaction as the listing, before the page
                // is read.
                backend.traffic.advance(connection);
                const Page<DeviceRecord> page = DeviceRepository(connection).listPage(request);
                Json data = Json::array();
                for (const DeviceRecord& device : page.rows)
                    data.push_back(adminDeviceJson(device));
                return pageJson(std::move(data), request.page, request.pageSize, page.total);
            }));
        });
    registerAdminResource(router, backend, deviceResource());

    // Each call adds POST /api/admin/devices/{id}/<name>, audited under auditAction. auditAction
    // and change are copied into the handler, because the arguments passed here are temporaries
    // that end with registration.
    const auto action =
        [&router,
         &backend](const std::string& name, const std::string& auditAction,
                   std::function<void(RequestContext&, Connection&, DeviceRecord&)> change) {
            router.add("POST", "/api/admin/devices/{id}/" + name, Access::administrator,
                       [&backend, auditAction, change](RequestContext& context) {
                           changeAudited<DeviceRecord>(
                               backend, context, deviceResource(), auditAction,
                               [&](Connection& connection, DeviceRecord& device) {
                                   change(context, connection, device);
                               });
                       });
        };
    action("reset-traffic", "traffic_reset",
           [](RequestContext&, Connection&, DeviceRecord& device) {
               device.downloadBytes = 0;
               device.uploadBytes = 0;
           });
    action("attach-user", "user_attached", attachUser);
    action("detach-user", "user_detached", [](RequestContext&, Connection&, DeviceRecord& device) {
        assignOwner(device, std::nullopt);
    });
}

} // namespace zuvo::devbackend
