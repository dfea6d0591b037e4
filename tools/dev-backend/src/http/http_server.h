#pragma once

#include "http/connection_workers.h"
#include "http/http_connection.h"
#include "net/stop_signal.h"
#include "net/tcp_listener.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

namespace zuvo::devbackend {

struct HttpServerOptions {
    ConnectionPolicy connection;
    // Connections served at once; one more is answered 503 and closed.
    std::size_t maxConnections = 128;
    std::size_t warmWorkers = 4;
    std::chrono::milliseconds workerQuietLifetime{30'000};
};

// An HTTP/1.1 server: a listener, a thread that accepts, and a thread per connection being
// served. Every wait on a peer has a time limit (see ConnectionPolicy) and ends on `stop`.
class HttpServer {
public:
    HttpServer(RequestHandler handler, RequestLogger logger = {}, HttpServerOptions options = {});
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    // Binds and listens: connections queue from now on. Port 0 picks a free port; the bound port
    // is returned. Throws std::runtime_error when the address cannot be bound.
    int listen(const std::string& host, int port);
    // Starts accepting on a background thread.
    void start();
    // Stops accepting, ends every connection (a request being handled is answered first) and
    // returns once all threads have ended.
    void stop();

private:
    void acceptConnections();
    void serve(AcceptedConnection connection);
    static void refuseBusy(AcceptedConnection& connection);

    const RequestHandler handler_;
    const RequestLogger logger_;
    const HttpServerOptions options_;
    StopSignal stop_;
    std::optional<TcpListener> listener_;
    ConnectionWorkers workers_;
    std::thread acceptThread_;
};

} // namespace zuvo::devbackend
