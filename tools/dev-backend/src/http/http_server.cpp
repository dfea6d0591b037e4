/*
 * Ties together a TcpListener, one accepting thread and a ConnectionWorkers pool. listen must be
 * called before start. The accepting thread submits each connection to the pool, and when the pool
 * refuses one, a prebuilt 503 is sent on it. The single StopSignal stop_ is passed to the listener
 * and to every ConnectionStream, so raising it ends their waits.
 */
#include "http/http_server.h"

#include "net/connection_stream.h"

#include <stdexcept>
#include <string>
#include <sys/socket.h>

namespace zuvo::devbackend {

// workers_ is declared after options_, so options_ is already initialised when its values are read
// here.
HttpServer::HttpServer(RequestHandler handler, RequestLogger logger, HttpServerOptions options)
    : handler_(std::move(handler)), logger_(std::move(logger)), options_(options),
      workers_([this](AcceptedConnection connection) { serve(std::move(connection)); },
               options_.maxConnections, options_.warmWorkers, options_.workerQuietLifetime) {}

HttpServer::~HttpServer() {
    stop();
}

int HttpServer::listen(const std::string& host, int port) {
    listener_.emplace(host, port);
    return listener_->port();
}

void HttpServer::start() {
    if (!listener_)
        throw std::logic_error("the server listens nowhere");
    acceptThread_ = std::thread([this] { acceptConnections(); });
}

// The order matters. Raising the signal ends accept and stream waits. Joining the accepting thread
// guarantees nothing more is submitted. Only then is the pool shut down, and the listener is
// released last.
void HttpServer::stop() {
    stop_.raise();
    if (acceptThread_.joinable())
        acceptThread_.join();
    workers_.shutdown();
    listener_.reset();
}

void HttpServer::acceptConnections() {
    // The loop, and with it the accepting thread, ends when accept returns an empty result.
    while (auto connection = listener_->accept(stop_)) {
        if (!workers_.trySubmit(*connection))
            refuseBusy(*connection);
    }
}

void HttpServer::serve(AcceptedConnection connection) {
    ConnectionStream stream(std::move(connection.socket), std::move(connection.peerAddress), stop_);
    serveConnection(stream, handler_, logger_, options_.connection);
}

void HttpServer::refuseBusy(AcceptedConnection& connection) {
    // The 503 text is built once, on first use. Content-Length is computed from the body, so the
    // two cannot disagree.
    static const std::string kBusy = [] {
        const std::string body = R"({"message":"The server is busy. Please try again."})";
        return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; "
               "charset=utf-8\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }();
    // Sent without waiting: a fresh connection's send buffer is empty, and the accepting thread
    // must not be held up by a peer.
    [[maybe_unused]] const ssize_t sent =
        ::send(connection.socket.get(), kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(connection.socket.get(), SHUT_WR);
}

} // namespace zuvo::devbackend
