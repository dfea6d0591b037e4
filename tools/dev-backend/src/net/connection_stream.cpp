/*
 * Gives a non-blocking socket timed reads and writes that can be stopped. Each one waits in poll
 * on both the socket and the stop signal's descriptor, and retries on EAGAIN or EINTR. It ends
 * when bytes move, the deadline passes or the stop is raised. lingerClosed reuses readSome to
 * drain the peer after closing the sending side.
 */
#include "net/connection_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>

namespace zuvo::devbackend {

ConnectionStream::ConnectionStream(UniqueFd socket, std::string peerAddress, const StopSignal& stop)
    : socket_(std::move(socket)), peerAddress_(std::move(peerAddress)), stop_(stop) {}

StreamResult ConnectionStream::wait(short events, Deadline deadline) const {
    while (true) {
        if (stop_.raised())
            return StreamResult::stopped;
        // Rounding up means a deadline 0.4 ms away still polls for 1 ms, instead of reporting
        // timedOut while time remains.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return StreamResult::timedOut;
        pollfd descriptors[] = {{socket_.get(), events, 0}, {stop_.fd(), POLLIN, 0}};
        // poll takes an int timeout in milliseconds, so long waits are clamped to INT_MAX. The
        // loop then rechecks the deadline.
        const int ready =
            ::poll(descriptors, 2, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready < 0 && errno != EINTR)
            return StreamResult::closed;
        if (descriptors[1].revents != 0)
            return StreamResult::stopped;
        // Errors and hang-ups show up as ready too; the read or write that follows reports them.
        if (ready > 0 && descriptors[0].revents != 0)
            return StreamResult::done;
    }
}

StreamResult ConnectionStream::readSome(std::string& buffer, std::size_t maxBytes,
                                        Deadline deadline) {
    while (true) {
        if (const StreamResult ready = wait(POLLIN, deadline); ready != StreamResult::done)
            return ready;
        const std::size_t before = buffer.size();
        // Grows the buffer so recv can write in place, then trims it to what arrived. For example,
        // with 10 bytes held, a maxBytes of 4096 and 300 bytes received, the size goes to 4106 and
        // then to 310. On an error or end of stream it returns to 10.
        buffer.resize(before + maxBytes);
        const ssize_t count = ::recv(socket_.get(), buffer.data() + before, maxBytes, 0);
        buffer.resize(before + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        if (count > 0)
            return StreamResult::done;
        if (count == 0)
            return StreamResult::closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return StreamResult::closed;
    }
}

StreamResult ConnectionStream::writeAll(std::string_view data, Deadline deadline) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, which is reported as closed,
        // instead of raising SIGPIPE.
        const ssize_t count = ::send(socket_.get(), data.data(), data.size(), MSG_NOSIGNAL);
        if (count > 0) {
            data.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return StreamResult::closed;
        if (const StreamResult ready = wait(POLLOUT, deadline); ready != StreamResult::done)
            return ready;
    }
    return StreamResult::done;
}

void ConnectionStream::lingerClosed(Deadline deadline) {
    ::shutdown(socket_.get(), SHUT_WR);
    std::string drained;
    while (readSome(drained, 64 * 1024, deadline) == StreamResult::done)
        drained.clear();
}

} // namespace zuvo::devbackend
