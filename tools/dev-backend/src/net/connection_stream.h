#pragma once

#include "net/stop_signal.h"
#include "net/unique_fd.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

enum class StreamResult {
    done,     // bytes arrived, or everything was written
    closed,   // the peer closed the connection or it failed
    timedOut, // the deadline passed first
    stopped,  // the server is stopping
};

// One accepted TCP connection (a non-blocking socket). Every read and write waits at most until
// its deadline and gives up as soon as the stop signal is raised, so no peer can hold a thread
// for longer than the server allows.
class ConnectionStream {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    ConnectionStream(UniqueFd socket, std::string peerAddress, const StopSignal& stop);

    // Appends what has arrived, at most `maxBytes`, to `buffer`.
    StreamResult readSome(std::string& buffer, std::size_t maxBytes, Deadline deadline);
    StreamResult writeAll(std::string_view data, Deadline deadline);
    // Ends the sending side, then reads and drops what the peer still sends until it closes or
    // the deadline passes. Closing with unread bytes would reset the connection and could
    // destroy a refusal before the peer reads it.
    void lingerClosed(Deadline deadline);

    const std::string& peerAddress() const { return peerAddress_; }

private:
    // Waits until the socket is ready for `events`.
    StreamResult wait(short events, Deadline deadline) const;

    UniqueFd socket_;
    std::string peerAddress_;
    const StopSignal& stop_;
};

} // namespace zuvo::devbackend
