/*
 * Implements the per-key sliding-window throttle. begin admits or refuses a key under the mutex,
 * and an admitted Attempt reports back once through end, from failed, succeeded or its destructor.
 * A record holds the key's failure times and its count of running attempts. It is erased once both
 * are empty, either in end or in the sweep that begin runs every so often.
 */
#include "security/login_throttle.h"

#include <algorithm>
#include <utility>

namespace zuvo::devbackend {
namespace {
// Keys of callers that stopped trying are dropped now and then, so the map cannot grow without
// bound.
constexpr std::size_t kSweepEvery = 256;
// A key refused only for attempts still running may try again once they end, a moment later.
constexpr std::chrono::seconds kBusyRetry{1};
} // namespace

LoginThrottle::Attempt::Attempt(LoginThrottle* throttle, std::string key,
                                std::chrono::seconds retryAfter)
    : throttle_(throttle), key_(std::move(key)), retryAfter_(retryAfter) {}

// The moved-from attempt loses its throttle pointer, so only the new one reports back.
LoginThrottle::Attempt::Attempt(Attempt&& other) noexcept
    : throttle_(std::exchange(other.throttle_, nullptr)), key_(std::move(other.key_)),
      retryAfter_(other.retryAfter_) {}

LoginThrottle::Attempt::~Attempt() {
    end(false, false);
}

void LoginThrottle::Attempt::failed() {
    end(true, false);
}

void LoginThrottle::Attempt::succeeded() {
    end(false, true);
}

// Clearing throttle_ first makes later calls, including the destructor after failed or succeeded,
// do nothing.
void LoginThrottle::Attempt::end(bool failure, bool forgetFailures) {
    if (auto* throttle = std::exchange(throttle_, nullptr))
        throttle->end(key_, failure, forgetFailures);
}

LoginThrottle::LoginThrottle(const Clock& clock, std::size_t maxFailures,
                             std::chrono::seconds window)
    : clock_(clock), maxFailures_(maxFailures), windowSeconds_(window.count()) {}

LoginThrottle::Attempt LoginThrottle::begin(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const std::int64_t now = clock_.nowSeconds();
    // Every 256th call walks the whole map while holding the lock.
    if (++callsSinceSweep_ >= kSweepEvery)
        sweep(now);
    Record& record = records_[key];
    forgetExpired(record, now);
    // Running attempts count like failures. With maxFailures 5, three failures and two running
    // attempts, the next caller is refused.
    if (record.failures.size() + record.inProgress < maxFailures_) {
        ++record.inProgress;
        return Attempt(this, key, std::chrono::seconds{0});
    }
    // Refused only because of running attempts, so the wait is kBusyRetry.
    if (record.failures.size() < maxFailures_)
        return Attempt(nullptr, key, kBusyRetry);
    // Waits until the oldest failure leaves the window, at least one second. For example, oldest
    // 1000, window 900 and now 1500 give 400.
    return Attempt(nullptr, key,
                   std::chrono::seconds{
                       std::max<std::int64_t>(1, record.failures.front() + windowSeconds_ - now)});
}

void LoginThrottle::end(const std::string& key, bool failure, bool forgetFailures) {
    const std::lock_guard lock(mutex_);
    const auto it = records_.find(key);
    if (it == records_.end())
        return;
    Record& record = it->second;
    --record.inProgress;
    if (forgetFailures)
        record.failures.clear();
    if (failure) {
        record.failures.push_back(clock_.nowSeconds());
        // Only the newest maxFailures times are kept, which is all begin needs to refuse and to
        // time the retry.
        if (record.failures.size() > maxFailures_)
            record.failures.pop_front();
    }
    if (record.failures.empty() && record.inProgress == 0)
        records_.erase(it);
}

void LoginThrottle::forgetExpired(Record& record, std::int64_t now) const {
    // A failure at time t counts while now is before t + window.
    while (!record.failures.empty() && record.failures.front() + windowSeconds_ <= now)
        record.failures.pop_front();
}

void LoginThrottle::sweep(std::int64_t now) {
    callsSinceSweep_ = 0;
    for (auto it = records_.begin(); it != records_.end();) {
        forgetExpired(it->second, now);
        const bool unused = it->second.failures.empty() && it->second.inProgress == 0;
        it = unused ? records_.erase(it) : std::next(it);
    }
}

} // namespace zuvo::devbackend
