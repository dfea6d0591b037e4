#pragma once

#include "storage/page_request.h"
#include "storage/records.h"
#include "storage/sort_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace zuvo::devbackend {

class Connection;

// The traffic meter's view of a device: until when it may carry traffic and up to when its
// counters have been advanced (milliseconds).
struct DeviceMeterState {
    std::int64_t deviceId = 0;
    std::optional<std::int64_t> serverId;
    std::optional<std::int64_t> allowedUntilMs;
    std::optional<std::int64_t> meteredUntilMs;
};

class DeviceRepository {
public:
    static const SortColumns& sortColumns();

    explicit DeviceRepository(Connection& connection) : connection_(connection) {}

    std::optional<DeviceRecord> findById(std::int64_t id);
    std::optional<DeviceRecord> findByUid(const std::string& deviceUid);
    bool uidTaken(const std::string& deviceUid, std::int64_t exceptId);
    // Oldest first: the order in which a plan's device allowance is handed out.
    std::vector<DeviceRecord> listForUser(std::int64_t userId);
    // Matches the search text in the device uid, platform, engine e-mail and the user's name and
    // e-mail.
    Page<DeviceRecord> listPage(const PageRequest& request);

    std::int64_t insert(const DeviceRecord& device);
    void update(const DeviceRecord& device);
    void remove(std::int64_t id);

    std::optional<DeviceMeterState> meterState(std::int64_t id);
    // Devices whose counters lag behind the end of their allowed period (or `nowMs`).
    std::vector<DeviceMeterState> dueForMetering(std::int64_t nowMs);
    void addTraffic(std::int64_t id, std::int64_t downloadBytes, std::int64_t uploadBytes,
                    std::int64_t meteredUntilMs);
    void setMeterState(const DeviceMeterState& state);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
