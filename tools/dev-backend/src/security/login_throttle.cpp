#include "security/login_throttle.h"

namespace zuvo::devbackend {
namespace {
// Keys of callers that stopped trying are dropped now and then, so the map cannot grow without
// bound.
constexpr std::size_t kSweepEvery = 256;
} // namespace

LoginThrottle::LoginThrottle(const Clock& clock, std::size_t maxFailures,
                             std::chrono::seconds window)
    : clock_(clock), maxFailures_(maxFailures), windowSeconds_(window.count()) {}

std::optional<std::chrono::seconds> LoginThrottle::retryAfter(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto it = failures_.find(key);
    if (it == failures_.end())
        return std::nullopt;
    const std::int64_t now = clock_.nowSeconds();
    forgetExpired(it->second, now);
    if (it->second.size() < maxFailures_)
        return std::nullopt;
    return std::chrono::seconds{
        std::max<std::int64_t>(1, it->second.front() + windowSeconds_ - now)};
}

void LoginThrottle::recordFailure(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.nowSeconds();
    auto& failures = failures_[key];
    forgetExpired(failures, now);
    failures.push_back(now);
    if (failures.size() > maxFailures_)
        failures.pop_front();
    if (++callsSinceSweep_ >= kSweepEvery)
        sweep(now);
}

void LoginThrottle::reset(const std::string& key) {
    const std::lock_guard lock(mutex_);
    failures_.erase(key);
}

void LoginThrottle::forgetExpired(std::deque<std::int64_t>& failures, std::int64_t now) const {
    while (!failures.empty() && failures.front() + windowSeconds_ <= now)
        failures.pop_front();
}

void LoginThrottle::sweep(std::int64_t now) {
    callsSinceSweep_ = 0;
    for (auto it = failures_.begin(); it != failures_.end();) {
        forgetExpired(it->second, now);
        it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
}

} // namespace zuvo::devbackend
