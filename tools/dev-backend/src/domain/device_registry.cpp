/*
 * Creates devices and moves them between owners while keeping their engine credentials (client
 * uuid and e-mail) filled in. claimDevice looks the uid up. If the device exists under a different
 * owner, it reassigns it through assignOwner, writes it and audits the change. If the uid is
 * unknown, it builds a new record and hands it to insertDevice, which issues credentials, inserts
 * the row and reads it back.
 */
#include "domain/device_registry.h"

#include "domain/record_json.h"
#include "security/secure_random.h"
#include "storage/device_repository.h"

namespace zuvo::devbackend {

DeviceRecord insertDevice(Connection& connection, DeviceRecord device) {
    DeviceRepository devices(connection);
    // A uuid or e-mail that the caller already set is kept as given.
    if (device.xrayClientUuid.empty())
        device.xrayClientUuid = randomUuid();
    const bool needsEmail = device.xrayEmail.empty();
    // The e-mail names the device by id, which exists only after the insert; until then a
    // placeholder derived from the unique uuid keeps the row valid.
    if (needsEmail)
        device.xrayEmail = device.xrayClientUuid + "@devices.zuvo";
    device.id = devices.insert(device);
    if (needsEmail) {
        device.xrayEmail = "device-" + std::to_string(device.id) + "@zuvo.vpn";
        devices.update(device);
    }
    // The row is read back so the caller gets the device as stored.
    return *devices.findById(device.id);
}

void assignOwner(DeviceRecord& device, std::optional<std::int64_t> owner) {
    // Keeping the same owner, including nobody staying nobody, keeps the uuid; any change, even to
    // nobody, draws a new one.
    if (device.userId == owner)
        return;
    device.userId = owner;
    device.xrayClientUuid = randomUuid();
}

DeviceClaim claimDevice(Connection& connection, const AuditTrail& audit,
                        const std::string& deviceUid, const AuditActor& claimant,
                        std::int64_t now) {
    DeviceRepository devices(connection);
    if (auto existing = devices.findByUid(deviceUid)) {
        // A device that belongs to nobody also differs from the claimant here, so it is taken
        // over.
        if (existing->userId != claimant.userId) {
            // The snapshot is taken before reassignment so that the audit entry shows the old
            // owner and uuid against the new ones.
            const Json before = adminDeviceJson(*existing);
            assignOwner(*existing, claimant.userId);
            existing->updatedAt = now;
            devices.update(*existing);
            // Re-read so that the audited after-state and the returned device are both the stored
            // row.
            existing = devices.findById(existing->id);
            audit.recordChanges(connection, claimant, "claimed", "Device", existing->id, before,
                                adminDeviceJson(*existing));
        }
        // `created` is false both for a device that was taken over and for one left unchanged.
        return DeviceClaim{std::move(*existing), false};
    }
    DeviceRecord device;
    device.deviceUid = deviceUid;
    device.userId = claimant.userId;
    device.createdAt = now;
    device.updatedAt = now;
    return DeviceClaim{insertDevice(connection, std::move(device)), true};
}

} // namespace zuvo::devbackend
