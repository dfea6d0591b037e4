/*
 * Serves the signed-in device endpoints: registration, the access check before connecting to a
 * server, and per-device traffic. Registration and a granted access check both go through
 * `claimDevice`, which returns the device record and whether it was created. The handler then
 * stamps `lastSeenAt` and `updatedAt` and saves the record. The access check ranks the device
 * among the caller's active devices and passes that rank, plan standing and traffic used to
 * `decideAccess`. Handlers that report usage advance traffic state first, within the same
 * transaction.
 */
#include "backend_context.h"
#include "domain/access_policy.h"
#include "domain/device_registry.h"
#include "domain/plan_standing.h"
#include "http/http_error.h"
#include "http/router.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "storage/device_repository.h"
#include "storage/server_repository.h"
#include "storage/user_repository.h"

namespace zuvo::devbackend {
namespace {

// The device id appears under both "id" and "device_id".
Json deviceObject(const DeviceRecord& device) {
    return Json{{"id", device.id},
                {"device_id", device.id},
                {"device_uid", device.deviceUid},
                {"device_uid_source", device.deviceUidSource},
                {"platform", device.platform},
                {"xray_client_uuid", device.xrayClientUuid},
                {"xray_email", device.xrayEmail},
                {"active", device.active}};
}

void registerDevice(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    // The uid is dereferenced after `check()`, so this read with `true` must either set it or
    // leave a field error.
    const auto deviceUid = readDeviceUid(fields, true);
    const auto platform = fields.optionalText("platform", 32);
    const auto source = fields.optionalText("device_uid_source", 64);
    fields.check();

    const DeviceClaim claim = backend.database.transaction([&](Connection& connection) {
        const std::int64_t now = backend.clock.nowSeconds();
        DeviceClaim claimed =
            claimDevice(connection, backend.audit, *deviceUid, AuditActor::callerOf(context), now);
        // Platform and uid source overwrite the stored values only when the request gives them.
        if (platform)
            claimed.device.platform = *platform;
        if (source)
            claimed.device.deviceUidSource = *source;
        claimed.device.lastSeenAt = now;
        claimed.device.updatedAt = now;
        DeviceRepository(connection).update(claimed.device);
        return claimed;
    });
    const DeviceRecord& device = claim.device;
    // 201 when `claimDevice` created the device, 200 when it already existed.
    context.json(claim.created ? 201 : 200,
                 Json{{"success", true},
                      {"registration_status", "full"},
                      {"provisioning_complete", true},
                      {"message", claim.created ? "The device was registered."
                                                : "The device registration was updated."},
                      {"device_id", device.id},
                      {"device_uid", device.deviceUid},
                      {"device_uid_source", device.deviceUidSource},
                      {"xray_client_uuid", device.xrayClientUuid},
                      {"xray_email", device.xrayEmail},
                      {"device", deviceObject(device)}});
}

void accessStatus(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const auto deviceUid = readDeviceUid(fields, true);
    const auto serverId = fields.optionalInteger("server_id", 1, INT64_MAX);
    // Presence is enforced separately because `optionalInteger` accepts a missing key.
    if (!fields.has("server_id"))
        fields.addError("server_id", "The server id field is required.");
    fields.check();

    const UserRecord& user = context.caller().user;
    const AccessDecision decision = backend.database.transaction([&](Connection& connection) {
        backend.traffic.advance(connection);
        const std::int64_t now = backend.clock.nowSeconds();
        const auto server = ServerRepository(connection).findById(*serverId);
        // A server that exists but is not public is reported as missing.
        if (!server || !server->isPublic)
            throw HttpError::notFound("The selected server does not exist.");

        DeviceRepository devices(connection);
        const auto device = devices.findByUid(*deviceUid);
        const bool owned = device && device->userId == user.id;
        // Rank starts at 1 and counts the active devices listed before this one. For example, with
        // [A active, B inactive, C active], C ranks 2. A device that is not the caller's counts
        // every active device, so with the same list it ranks 3.
        std::int64_t rank = 1;
        for (const DeviceRecord& own : devices.listForUser(user.id)) {
            if (owned && own.id == device->id)
                break;
            if (own.active)
                ++rank;
        }
        // A device not yet registered counts as active.
        const AccessRequest request{*server, !device || device->active, rank,
                                    planStanding(connection, user, now),
                                    UserRepository(connection).usage(user.id).trafficUsed()};
        const AccessDecision decided = decideAccess(request);
        // Only a granted request claims the device. A refused device the caller owns still gets
        // its last-seen time updated, and a refused device the caller does not own is not written.
        if (decided.canStart || owned) {
            DeviceRecord seen = decided.canStart
                                    ? claimDevice(connection, backend.audit, *deviceUid,
                                                  AuditActor::callerOf(context), now)
                                          .device
                                    : *device;
            seen.lastSeenAt = now;
            seen.updatedAt = now;
            devices.update(seen);
            // Traffic is recorded only for granted starts, against the claimed device and the
            // server.
            if (decided.canStart)
                backend.traffic.recordAllowed(connection, seen.id, server->id);
        }
        return decided;
    });
    Json answer{{"can_start", decision.canStart}};
    // The reason is sent only when non-empty, while the message is always sent.
    if (!decision.reason.empty())
        answer["reason"] = decision.reason;
    answer["message"] = decision.message;
    answer["server_id"] = *serverId;
    context.json(200, answer);
}

void deviceUsage(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const auto deviceUid = readDeviceUid(fields, true);
    fields.check();

    context.json(200, backend.database.transaction([&](Connection& connection) {
        backend.traffic.advance(connection);
        DeviceRepository devices(connection);
        auto device = devices.findByUid(*deviceUid);
        // Another account's device, or one not registered yet, reads as unused.
        if (!device || device->userId != context.caller().user.id) {
            return Json{{"device_uid", *deviceUid},
                        {"download_bytes", 0},
                        {"upload_bytes", 0},
                        {"traffic_used", 0}};
        }
        // Only `lastSeenAt` is refreshed here; `updatedAt` is left unchanged.
        device->lastSeenAt = backend.clock.nowSeconds();
        devices.update(*device);
        return Json{{"device_uid", device->deviceUid},
                    {"download_bytes", device->downloadBytes},
                    {"upload_bytes", device->uploadBytes},
                    {"traffic_used", device->downloadBytes + device->uploadBytes}};
    }));
}

} // namespace

// All device routes require a signed-in caller, whose user is read from the request context.
void registerDeviceRoutes(Router& router, BackendContext& backend) {
    router.add("POST", "/api/device/register", Access::signedIn,
               [&backend](RequestContext& c) { registerDevice(backend, c); });
    router.add("POST", "/api/device/access-status", Access::signedIn,
               [&backend](RequestContext& c) { accessStatus(backend, c); });
    router.add("POST", "/api/device/usage", Access::signedIn,
               [&backend](RequestContext& c) { deviceUsage(backend, c); });
}

} // namespace zuvo::devbackend
