#pragma once

#include "clock.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zuvo::devbackend {

// Counts failed log-ins per key (account and caller address) in a sliding window. Once a key
// has `maxFailures` failures inside the window it is refused until the oldest one ages out.
class LoginThrottle {
public:
    LoginThrottle(const Clock& clock, std::size_t maxFailures, std::chrono::seconds window);

    // Seconds the caller must wait, or nothing when the key may try again.
    std::optional<std::chrono::seconds> retryAfter(const std::string& key);
    void recordFailure(const std::string& key);
    void reset(const std::string& key);

private:
    void forgetExpired(std::deque<std::int64_t>& failures, std::int64_t now) const;
    void sweep(std::int64_t now);

    const Clock& clock_;
    const std::size_t maxFailures_;
    const std::int64_t windowSeconds_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<std::int64_t>> failures_;
    std::size_t callsSinceSweep_ = 0;
};

} // namespace zuvo::devbackend
