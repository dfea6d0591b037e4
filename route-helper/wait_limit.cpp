/*
 * Blocks the three stop signals and reads them through a signalfd, and bounds every wait on a
 * descriptor by a deadline and, optionally, that signal descriptor. A WaitLimit pairs a deadline
 * with a StopSignal pointer; within() narrows it for one step, and waitFor() polls the watched
 * descriptor and the signal descriptor together until one is ready or the deadline passes.
 */
#include "route-helper/wait_limit.h"

#include "route-helper/helper_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>

namespace zuvo::route_helper {

StopSignal::StopSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&signals, signal);
    }
    // Blocked before the signalfd is made, so these signals wait on the descriptor instead of
    // being delivered with their default action.
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    fd_.reset(signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!fd_) {
        throw HelperError(ExitCode::SystemFailure,
                          std::string("signalfd: ") + std::strerror(errno));
    }
}

bool StopSignal::raised() const {
    pollfd entry{fd_.get(), POLLIN, 0};
    // A zero timeout only asks whether a signal is pending; nothing is read, so the signal stays
    // pending and every later wait sees it too.
    return poll(&entry, 1, 0) > 0;
}

WaitLimit WaitLimit::within(std::chrono::milliseconds limit) const {
    // For example, with a deadline 5 s away, within(2 s) gives 2 s from now and within(10 s) keeps
    // the 5 s deadline; the stop pointer is carried over unchanged.
    return {std::min(deadline, Clock::now() + limit), stop};
}

std::chrono::milliseconds WaitLimit::remaining() const {
    // Rounded up, so 0.4 ms left polls for 1 ms instead of 0; a deadline already passed gives
    // zero.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

bool waitFor(int fd, short events, const WaitLimit& limit) {
    for (;;) {
        // poll ignores an entry whose fd is -1, so without a stop only `fd` is watched.
        pollfd entries[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
        if (limit.stop != nullptr) {
            entries[1].fd = limit.stop->fd();
        }
        const auto left = limit.remaining();
        const int ready = poll(entries, 2, static_cast<int>(left.count()));
        // An interrupted poll is retried with the time left recomputed.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            throw HelperError(ExitCode::SystemFailure,
                              std::string("poll: ") + std::strerror(errno));
        }
        // The stop is checked before the descriptor, so when both are ready the stop wins.
        if (entries[1].revents != 0) {
            throw HelperError(ExitCode::Interrupted, "stopped by a signal");
        }
        if (entries[0].revents != 0) {
            return true;
        }
        // A zero-length poll or a passed deadline ends the wait; a poll that came back early with
        // nothing ready loops again.
        if (left.count() == 0 || Clock::now() >= limit.deadline) {
            return false;
        }
    }
}

} // namespace zuvo::route_helper
