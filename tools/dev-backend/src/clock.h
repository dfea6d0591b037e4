#pragma once

#include <chrono>
#include <cstdint>

namespace zuvo::devbackend {

// Time source of the backend. Expiry, billing periods, throttling and the traffic counters all
// read it, so tests can move time by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;

    std::int64_t nowSeconds() const;
    std::int64_t nowMilliseconds() const;
};

class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
};

} // namespace zuvo::devbackend
