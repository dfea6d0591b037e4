#pragma once

#include "raw_connection.h"

#include <string>
#include <vector>

namespace zuvo::devbackend::test {

// Connections that occupy a server without finishing a request: idle ones that send nothing,
// as a kept-alive connection between requests, and half-sent ones that stop in the middle of a
// request body. They stay open as long as this object lives (or until the server drops them).
class HeldConnections {
public:
    HeldConnections(const std::string& baseUrl, int idle, int halfSent);

private:
    std::vector<RawConnection> connections_;
};

} // namespace zuvo::devbackend::test
