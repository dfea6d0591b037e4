#pragma once

#include "net/unique_fd.h"

#include <atomic>

namespace zuvo::devbackend {

// A stop request that every poll() can wait on: its descriptor turns readable once `raise` is
// called and stays so, which wakes all waiters at once.
class StopSignal {
public:
    StopSignal(); // throws std::system_error

    void raise();
    bool raised() const { return raised_.load(); }
    int fd() const { return event_.get(); }

private:
    UniqueFd event_;
    std::atomic<bool> raised_{false};
};

} // namespace zuvo::devbackend
