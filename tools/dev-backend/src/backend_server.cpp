#include "backend_server.h"

#include "domain/request_authenticator.h"
#include "log.h"
#include "routes/routes.h"
#include "storage/schema.h"

#include <chrono>
#include <httplib.h>
#include <stdexcept>

namespace zuvo::devbackend {
namespace {

constexpr std::size_t kMaxLoginFailures = 5;
constexpr std::chrono::minutes kLoginFailureWindow{5};

Router::Authenticator noAuthentication() {
    return [](const RequestContext&) -> AuthenticatedCaller {
        throw std::logic_error("probe routes are public");
    };
}

std::string fallbackMessage(int status) {
    switch (status) {
    case 400:
        return "The request could not be read.";
    case 404:
        return "Not found.";
    case 405:
        return "The method is not supported for this route.";
    case 413:
        return "The request body is too large.";
    case 414:
        return "The request address is too long.";
    default:
        return status >= 500 ? "Something went wrong on the server." : "The request was refused.";
    }
}

// The path without query (it may carry search texts) and without checkout session ids, which
// are the only key to a checkout page.
std::string loggablePath(const std::string& path) {
    constexpr std::string_view kCheckout = "/checkout/";
    if (!path.starts_with(kCheckout))
        return path;
    const size_t end = path.find('/', kCheckout.size());
    return std::string(kCheckout) + "{session}" +
           (end == std::string::npos ? "" : path.substr(end));
}

} // namespace

BackendServer::BackendServer(BackendConfig config, const Clock& clock)
    : config_(std::move(config)), database_(config_.databaseFile),
      context_{database_,
               clock,
               PasswordHasher(config_.passwordIterations),
               TokenService(clock, std::chrono::minutes(config_.tokenMinutes)),
               LoginThrottle(clock, kMaxLoginFailures, kLoginFailureWindow),
               TrafficMeter(clock),
               AuditTrail(clock),
               {}},
      router_(RequestAuthenticator(context_)), probeRouter_(noAuthentication()) {
    database_.transaction([](Connection& connection) { applySchema(connection); });
    registerAuthRoutes(router_, context_);
    registerUserRoutes(router_, context_);
    registerDeviceRoutes(router_, context_);
    registerServerRoutes(router_, context_);
    registerPlanRoutes(router_, context_);
    registerCheckoutRoutes(router_, context_);
    registerAdminUserRoutes(router_, context_);
    registerAdminDeviceRoutes(router_, context_);
    registerAdminServerRoutes(router_, context_);
    registerAdminPlanRoutes(router_, context_);
    registerAdminAuditRoutes(router_, context_);
    registerTraceRoute(router_);
    registerAddressProbeRoute(probeRouter_);
}

BackendServer::~BackendServer() {
    stop();
}

std::string BackendServer::urlOf(const std::string& host, int port) {
    // A wildcard address cannot be dialled; loopback reaches the same listener.
    std::string reachable = host == "0.0.0.0" ? "127.0.0.1" : host == "::" ? "::1" : host;
    if (reachable.find(':') != std::string::npos)
        reachable = "[" + reachable + "]";
    return "http://" + reachable + ":" + std::to_string(port);
}

void BackendServer::configure(httplib::Server& server, const Router& router) {
    const auto dispatch = [&router](const httplib::Request& request, httplib::Response& response) {
        router.dispatch(request, response);
    };
    server.Get(".*", dispatch);
    server.Post(".*", dispatch);
    server.Put(".*", dispatch);
    server.Patch(".*", dispatch);
    server.Delete(".*", dispatch);
    server.Options(".*", dispatch);
    server.set_payload_max_length(kMaxBodyBytes);
    // Headers and body go out in separate writes; with Nagle's algorithm the second one waits
    // for the peer's delayed ACK, some 40 ms per answer on a kept-alive connection.
    server.set_tcp_nodelay(true);
    // httplib closes a kept-alive connection after 5 requests by default; the client's timers
    // poll steadily, so a connection is better reused.
    server.set_keep_alive_max_count(1000);
    server.set_read_timeout(std::chrono::seconds(10));
    server.set_write_timeout(std::chrono::seconds(10));
    // Failures httplib answers itself (an oversized or unreadable request) get a JSON body too;
    // answers that already carry one are left alone.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(Json{{"message", fallbackMessage(response.status)}}.dump(),
                                 "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                    std::exception_ptr) {
        logLine("unexpected failure in " + request.method + " " + request.path);
        response.status = 500;
        response.set_content(Json{{"message", fallbackMessage(500)}}.dump(), "application/json");
    });
    if (config_.logRequests) {
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            logLine(request.method + " " + loggablePath(request.path) + " " +
                    std::to_string(response.status));
        });
    }
}

int BackendServer::bind(httplib::Server& server, const ListenAddress& address) {
    const int port = address.port == 0
                         ? server.bind_to_any_port(address.host)
                         : (server.bind_to_port(address.host, address.port) ? address.port : -1);
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + address.host + ":" +
                                 std::to_string(address.port));
    }
    return port;
}

void BackendServer::start() {
    server_ = std::make_unique<httplib::Server>();
    configure(*server_, router_);
    context_.publicBaseUrl = urlOf(config_.listen.host, bind(*server_, config_.listen));
    if (config_.probeListen) {
        probeServer_ = std::make_unique<httplib::Server>();
        configure(*probeServer_, probeRouter_);
        probeUrl_ = urlOf(config_.probeListen->host, bind(*probeServer_, *config_.probeListen));
    }
    // Bound sockets already accept connections; the threads only start answering them.
    serverThread_ = std::thread([this] { server_->listen_after_bind(); });
    if (probeServer_)
        probeThread_ = std::thread([this] { probeServer_->listen_after_bind(); });
    // httplib's stop() does nothing before its loop runs, so a quick stop after start could
    // otherwise leave a thread serving forever.
    for (auto* server : {server_.get(), probeServer_.get()}) {
        while (server && !server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BackendServer::stop() {
    for (auto* server : {server_.get(), probeServer_.get()}) {
        if (server)
            server->stop();
    }
    if (serverThread_.joinable())
        serverThread_.join();
    if (probeThread_.joinable())
        probeThread_.join();
}

} // namespace zuvo::devbackend
