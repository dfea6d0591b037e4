#pragma once

#include "domain/audit_trail.h"
#include "storage/records.h"

#include <cstdint>
#include <optional>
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

// Gives the device to `owner` (or to nobody). A device that changes hands gets a new engine
// client uuid: the previous owner's engine configuration still holds the old one, and it must
// not open the new owner's access.
void assignOwner(DeviceRecord& device, std::optional<std::int64_t> owner);

// The device with this uid, now belonging to the claimant: created when unknown, taken over when
// it belonged to nobody or to another account (the same machine signed in with another account),
// with new engine credentials then and an audit-log entry in the claimant's name. A device that
// stays with its owner keeps its credentials.
DeviceClaim claimDevice(Connection& connection, const AuditTrail& audit,
                        const std::string& deviceUid, const AuditActor& claimant, std::int64_t now);

} // namespace zuvo::devbackend
