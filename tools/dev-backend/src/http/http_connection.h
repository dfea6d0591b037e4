#pragma once

#include "http/http_request.h"
#include "http/http_response.h"
#include "http/request_limits.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace zuvo::devbackend {

class ConnectionStream;

using RequestHandler = std::function<void(const HttpRequest&, HttpResponse&)>;
// Called once per answer, refusals included (their request holds what was understood of it).
using RequestLogger = std::function<void(const HttpRequest&, const HttpResponse&)>;

// How long a connection may take and how much it may send.
struct ConnectionPolicy {
    RequestLimits limits;
    // A kept-alive connection may wait this long for its next request. Shorter than the
    // client's 3 s and 5 s polls, so a poll never races the server closing its connection.
    std::chrono::milliseconds idleTimeout{2000};
    // A request must arrive whole within this time of its first byte.
    std::chrono::milliseconds requestTimeout{10000};
    // An answer must be taken by the peer within this time.
    std::chrono::milliseconds writeTimeout{10000};
    std::size_t maxRequests = 1000;
};

// Serves the requests of one connection in turn until the peer closes it, it stays idle past
// the keep-alive time, a request is refused (its framing is lost then), it asks to close, or
// the server stops. Handler failures become a 500 answer.
void serveConnection(ConnectionStream& stream, const RequestHandler& handler,
                     const RequestLogger& logger, const ConnectionPolicy& policy);

} // namespace zuvo::devbackend
