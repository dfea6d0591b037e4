#pragma once

#include "storage/records.h"

#include <cstdint>
#include <string>

namespace zuvo::devbackend {

class Connection;

struct DeviceClaim {
    DeviceRecord device;
    bool created = false;
};

// Inserts a device, issuing its engine credentials (client uuid and e-mail) where it has none,
// and returns it as stored. Every device carries credentials.
DeviceRecord insertDevice(Connection& connection, DeviceRecord device);

// The device with this uid, now belonging to `userId`: created when unknown, taken over when it
// belonged to nobody or to another account (the same machine signed in with another account).
// Its engine credentials stay as they were.
DeviceClaim claimDevice(Connection& connection, const std::string& deviceUid, std::int64_t userId,
                        std::int64_t now);

} // namespace zuvo::devbackend
