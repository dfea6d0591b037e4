#include "domain/device_registry.h"

#include "security/secure_random.h"
#include "storage/device_repository.h"

namespace zuvo::devbackend {

DeviceRecord insertDevice(Connection& connection, DeviceRecord device) {
    DeviceRepository devices(connection);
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
    return *devices.findById(device.id);
}

void assignOwner(DeviceRecord& device, std::optional<std::int64_t> owner) {
    if (device.userId == owner)
        return;
    device.userId = owner;
    device.xrayClientUuid = randomUuid();
}

DeviceClaim claimDevice(Connection& connection, const std::string& deviceUid, std::int64_t userId,
                        std::int64_t now) {
    DeviceRepository devices(connection);
    if (auto existing = devices.findByUid(deviceUid)) {
        if (existing->userId != userId) {
            assignOwner(*existing, userId);
            existing->updatedAt = now;
            devices.update(*existing);
            existing = devices.findById(existing->id);
        }
        return DeviceClaim{std::move(*existing), false};
    }
    DeviceRecord device;
    device.deviceUid = deviceUid;
    device.userId = userId;
    device.createdAt = now;
    device.updatedAt = now;
    return DeviceClaim{insertDevice(connection, std::move(device)), true};
}

} // namespace zuvo::devbackend
