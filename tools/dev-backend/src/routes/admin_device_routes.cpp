#include "backend_context.h"
#include "domain/device_registry.h"
#include "domain/record_json.h"
#include "http/http_error.h"
#include "http/page_query.h"
#include "http/router.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "storage/device_repository.h"
#include "storage/user_repository.h"
#include "time_text.h"

#include <cctype>

namespace zuvo::devbackend {
namespace {

constexpr const char* kAuditType = "Device";

DeviceRecord findDevice(Connection& connection, std::int64_t id)
{
    auto device = DeviceRepository(connection).findById(id);
    if (!device) throw HttpError::notFound("The device does not exist.");
    return std::move(*device);
}

bool isUuid(const std::string& text)
{
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Applies the members present in the body to `device`. A new device needs a uid; empty engine
// credentials keep (or, for a new device, issue) the ones the device has, since a device
// always carries a working pair.
void applyDeviceFields(Connection& connection, RequestContext& context, DeviceRecord& device, bool creating)
{
    RequestFields fields = context.fields();
    if (creating || fields.has("device_uid")) {
        if (const auto uid = readDeviceUid(fields, true)) {
            if (DeviceRepository(connection).uidTaken(*uid, device.id)) {
                fields.addError("device_uid", "The device uid has already been taken.");
            }
            device.deviceUid = *uid;
        }
    }
    if (const auto userId = fields.nullableInteger("user_id", 1, INT64_MAX)) {
        if (*userId && !UserRepository(connection).findById(**userId)) {
            fields.addError("user_id", "The selected user id is invalid.");
        }
        device.userId = *userId;
    }
    if (const auto platform = fields.optionalText("platform", 32)) device.platform = *platform;
    if (const auto uuid = fields.optionalText("xray_client_uuid", 64); uuid && !uuid->empty()) {
        if (!isUuid(*uuid)) fields.addError("xray_client_uuid", "The xray client uuid must be a valid UUID.");
        device.xrayClientUuid = *uuid;
    }
    if (const auto email = fields.optionalText("xray_email"); email && !email->empty()) device.xrayEmail = *email;
    if (const auto bytes = fields.optionalInteger("download_bytes", 0, INT64_MAX)) device.downloadBytes = *bytes;
    if (const auto bytes = fields.optionalInteger("upload_bytes", 0, INT64_MAX)) device.uploadBytes = *bytes;
    if (const auto lastSeen = fields.optionalText("last_seen_at", 64)) {
        if (lastSeen->empty()) {
            device.lastSeenAt.reset();
        } else if (const auto parsed = parseIsoTimestamp(*lastSeen)) {
            device.lastSeenAt = parsed;
        } else {
            fields.addError("last_seen_at", "The last seen at must be a date such as 2025-01-31 12:00:00.");
        }
    } else if (fields.has("last_seen_at")) {
        device.lastSeenAt.reset();
    }
    if (const auto active = fields.optionalFlag("active")) device.active = *active;
    fields.check();
}

void listDevices(BackendContext& backend, RequestContext& context)
{
    const PageRequest request = readPageQuery(context, DeviceRepository::sortColumns());
    context.json(200, backend.database.transaction([&](Connection& connection) {
        backend.traffic.advance(connection);
        const Page<DeviceRecord> page = DeviceRepository(connection).listPage(request);
        Json data = Json::array();
        for (const DeviceRecord& device : page.rows) data.push_back(adminDeviceJson(device));
        return pageJson(std::move(data), request.page, request.pageSize, page.total);
    }));
}

void createDevice(BackendContext& backend, RequestContext& context)
{
    context.json(201, backend.database.transaction([&](Connection& connection) {
        DeviceRecord device;
        applyDeviceFields(connection, context, device, true);
        device.createdAt = device.updatedAt = backend.clock.nowSeconds();
        const Json json = adminDeviceJson(insertDevice(connection, device));
        backend.audit.record(connection, context, "created", kAuditType, json.at("id").get<std::int64_t>(), nullptr,
                             json);
        return json;
    }));
}

// Loads the device, lets `change` alter it, stores it and logs the difference under `action`.
template <typename Change>
void changeDevice(BackendContext& backend, RequestContext& context, const std::string& action, Change change)
{
    const std::int64_t id = context.pathId("id");
    context.json(200, backend.database.transaction([&](Connection& connection) {
        DeviceRecord device = findDevice(connection, id);
        const Json before = adminDeviceJson(device);
        change(connection, device);
        device.updatedAt = backend.clock.nowSeconds();
        DeviceRepository(connection).update(device);
        Json after = adminDeviceJson(findDevice(connection, id));
        backend.audit.recordChanges(connection, context, action, kAuditType, id, before, after);
        return after;
    }));
}

void deleteDevice(BackendContext& backend, RequestContext& context)
{
    const std::int64_t id = context.pathId("id");
    backend.database.transaction([&](Connection& connection) {
        const DeviceRecord device = findDevice(connection, id);
        DeviceRepository(connection).remove(id);
        backend.audit.record(connection, context, "deleted", kAuditType, id, adminDeviceJson(device), nullptr);
    });
    context.noContent();
}

} // namespace

void registerAdminDeviceRoutes(Router& router, BackendContext& backend)
{
    router.add("GET", "/api/admin/devices", Access::administrator,
               [&backend](RequestContext& c) { listDevices(backend, c); });
    router.add("POST", "/api/admin/devices", Access::administrator,
               [&backend](RequestContext& c) { createDevice(backend, c); });
    router.add("PUT", "/api/admin/devices/{id}", Access::administrator, [&backend](RequestContext& c) {
        changeDevice(backend, c, "updated",
                     [&c](Connection& connection, DeviceRecord& device) { applyDeviceFields(connection, c, device, false); });
    });
    router.add("DELETE", "/api/admin/devices/{id}", Access::administrator,
               [&backend](RequestContext& c) { deleteDevice(backend, c); });
    router.add("POST", "/api/admin/devices/{id}/reset-traffic", Access::administrator, [&backend](RequestContext& c) {
        changeDevice(backend, c, "traffic_reset", [](Connection&, DeviceRecord& device) {
            device.downloadBytes = 0;
            device.uploadBytes = 0;
        });
    });
    router.add("POST", "/api/admin/devices/{id}/attach-user", Access::administrator, [&backend](RequestContext& c) {
        changeDevice(backend, c, "user_attached", [&c](Connection& connection, DeviceRecord& device) {
            RequestFields fields = c.fields();
            const auto userId = fields.optionalInteger("user_id", 1, INT64_MAX);
            if (!fields.hasError("user_id") && !userId) fields.addError("user_id", "The user id field is required.");
            if (userId && !UserRepository(connection).findById(*userId)) {
                fields.addError("user_id", "The selected user id is invalid.");
            }
            fields.check();
            device.userId = userId;
        });
    });
    router.add("POST", "/api/admin/devices/{id}/detach-user", Access::administrator, [&backend](RequestContext& c) {
        changeDevice(backend, c, "user_detached", [](Connection&, DeviceRecord& device) { device.userId.reset(); });
    });
}

} // namespace zuvo::devbackend
