#pragma once

#include "net/stop_signal.h"
#include "net/unique_fd.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

struct AcceptedConnection {
    UniqueFd socket; // non-blocking, Nagle's algorithm off
    std::string peerAddress;
};

// A listening TCP socket. Connections queue in the kernel from construction on.
class TcpListener {
public:
    // Port 0 picks a free port. Throws std::runtime_error when the address cannot be bound.
    TcpListener(const std::string& host, int port);

    int port() const { return port_; }

    // The next connection; nothing once `stop` is raised.
    std::optional<AcceptedConnection> accept(const StopSignal& stop);

private:
    UniqueFd socket_;
    int port_ = 0;
};

} // namespace zuvo::devbackend
