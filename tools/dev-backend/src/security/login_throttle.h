#pragma once

#include "clock.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zuvo::devbackend {

// Counts failed log-ins per key (account and caller address) in a sliding window. Once a key
// has `maxFailures` failures inside the window it is refused until the oldest one ages out.
// An attempt counts from the moment it starts: until it ends it is taken for a failure, so
// attempts that run at the same time cannot get past the limit together.
class LoginThrottle {
public:
    class Attempt {
    public:
        Attempt(Attempt&& other) noexcept;
        Attempt& operator=(Attempt&&) = delete;
        Attempt(const Attempt&) = delete;
        // An attempt that was neither failed nor succeeded (a failure of the server's own) ends
        // without counting.
        ~Attempt();

        // False when the key must wait first; the attempt is then no attempt at all.
        bool admitted() const { return throttle_ != nullptr; }
        std::chrono::seconds retryAfter() const { return retryAfter_; }

        // The credentials were wrong: one more failure in the window.
        void failed();
        // The credentials were right: the key's failures are forgotten.
        void succeeded();

    private:
        friend class LoginThrottle;
        Attempt(LoginThrottle* throttle, std::string key, std::chrono::seconds retryAfter);
        void end(bool failure, bool forgetFailures);

        LoginThrottle* throttle_;
        std::string key_;
        std::chrono::seconds retryAfter_;
    };

    LoginThrottle(const Clock& clock, std::size_t maxFailures, std::chrono::seconds window);

    Attempt begin(const std::string& key);

private:
    struct Record {
        std::deque<std::int64_t> failures; // times, oldest first
        std::size_t inProgress = 0;
    };

    void end(const std::string& key, bool failure, bool forgetFailures);
    void forgetExpired(Record& record, std::int64_t now) const;
    void sweep(std::int64_t now);

    const Clock& clock_;
    const std::size_t maxFailures_;
    const std::int64_t windowSeconds_;
    std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
    std::size_t callsSinceSweep_ = 0;
};

} // namespace zuvo::devbackend
