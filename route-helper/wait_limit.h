#pragma once

#include "platform/posix/file_descriptor.h"

#include <chrono>

namespace zuvo::route_helper {

using Clock = std::chrono::steady_clock;

// SIGTERM, SIGINT and SIGHUP, read through a descriptor that waits watch: they are blocked for
// the whole process, so a stop never lands between a record and the change it records.
class StopSignal {
public:
    StopSignal();

    int fd() const { return fd_.get(); }
    bool raised() const;

private:
    platform::posix::FileDescriptor fd_;
};

// How long a wait on a peer (the kernel, the name service, the bus) may last, and the stop
// that ends it early. Undoing changes uses no stop: it must run to its end.
struct WaitLimit {
    Clock::time_point deadline;
    const StopSignal* stop = nullptr;

    // The same stop, with the earlier of this deadline and `limit` from now.
    WaitLimit within(std::chrono::milliseconds limit) const;
    std::chrono::milliseconds remaining() const;
};

// Waits until `fd` has one of `events` (poll flags); false when the deadline came first.
// Throws HelperError(Interrupted) when the stop signal came first.
bool waitFor(int fd, short events, const WaitLimit& limit);

} // namespace zuvo::route_helper
