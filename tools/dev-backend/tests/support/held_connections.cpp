/*
 * Opens the requested idle and half-sent connections at construction. Each half-sent one declares
 * a 64-byte login body but sends only nine bytes of it, so the server is left waiting for the
 * rest.
 */
#include "held_connections.h"

namespace zuvo::devbackend::test {

HeldConnections::HeldConnections(const std::string& baseUrl, int idle, int halfSent) {
    connections_.reserve(static_cast<std::size_t>(idle + halfSent));
    for (int i = 0; i < idle; ++i)
        connections_.emplace_back(baseUrl);
    for (int i = 0; i < halfSent; ++i) {
        RawConnection& connection = connections_.emplace_back(baseUrl);
        connection.send("POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                        "Content-Type: application/json\r\nContent-Length: 64\r\n\r\n{\"email\":");
    }
}

} // namespace zuvo::devbackend::test
