#include "domain/traffic_meter.h"

#include "storage/device_repository.h"
#include "storage/server_repository.h"

#include <algorithm>
#include <cmath>

namespace zuvo::devbackend {
namespace {

// Between 0.7 and 1.3, changing over some seconds and differing between devices, so the speed
// figures of the client move instead of sitting still.
double wobble(std::int64_t deviceId, std::int64_t atMs) {
    return 1.0 + 0.3 * std::sin(static_cast<double>(atMs) / 4000.0 + static_cast<double>(deviceId));
}

} // namespace

void TrafficMeter::advance(Connection& connection) const {
    DeviceRepository devices(connection);
    ServerRepository servers(connection);
    const std::int64_t nowMs = clock_.nowMilliseconds();
    for (const DeviceMeterState& state : devices.dueForMetering(nowMs)) {
        const std::int64_t from = *state.meteredUntilMs;
        const std::int64_t until = std::min(nowMs, *state.allowedUntilMs);
        const double seconds = static_cast<double>(until - from) / 1000.0;
        const double factor = wobble(state.deviceId, from + (until - from) / 2);
        const auto download =
            static_cast<std::int64_t>(std::llround(kDownloadBytesPerSecond * factor * seconds));
        const auto upload =
            static_cast<std::int64_t>(std::llround(kUploadBytesPerSecond * factor * seconds));
        devices.addTraffic(state.deviceId, download, upload, until);
        if (state.serverId)
            servers.addTraffic(*state.serverId, download + upload);
    }
}

void TrafficMeter::recordAllowed(Connection& connection, std::int64_t deviceId,
                                 std::int64_t serverId) const {
    advance(connection);
    DeviceRepository devices(connection);
    auto state = devices.meterState(deviceId);
    if (!state)
        return;
    const std::int64_t nowMs = clock_.nowMilliseconds();
    // A device that was idle starts metering now; one that is still running keeps its mark.
    if (!state->meteredUntilMs || *state->meteredUntilMs < nowMs)
        state->meteredUntilMs = nowMs;
    state->allowedUntilMs = nowMs + kAllowanceMs;
    state->serverId = serverId;
    devices.setMeterState(*state);
}

} // namespace zuvo::devbackend
