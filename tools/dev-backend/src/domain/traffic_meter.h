#pragma once

#include "clock.h"

#include <cstdint>

namespace zuvo::devbackend {

class Connection;

// Simulated traffic: a device that was allowed to start in the last minute carries traffic, so
// its counters (and its server's) grow at a few hundred KB/s with a gentle wobble. Counters are
// advanced lazily, up to the present, before anything reads them.
class TrafficMeter {
public:
    static constexpr std::int64_t kAllowanceMs = 60'000;
    static constexpr double kDownloadBytesPerSecond = 600.0 * 1024;
    static constexpr double kUploadBytesPerSecond = 120.0 * 1024;

    explicit TrafficMeter(const Clock& clock) : clock_(clock) {}

    void advance(Connection& connection) const;
    // The device was just allowed onto `serverId`: it carries traffic for the next minute.
    void recordAllowed(Connection& connection, std::int64_t deviceId, std::int64_t serverId) const;

private:
    const Clock& clock_;
};

} // namespace zuvo::devbackend
