/*
 * Builds the backend from a BackendConfig: the database, the shared BackendContext, a main router
 * with every API route and a probe router holding only the address probe. start makes one
 * HttpServer per router, binds both and then serves; stop and the destructor stop both. Members
 * are built in declaration order, config_ first, so the database and services read settings
 * already moved in.
 */
#include "backend_server.h"

#include "domain/request_authenticator.h"
#include "log.h"
#include "routes/routes.h"
#include "storage/schema.h"

#include <chrono>
#include <stdexcept>

namespace zuvo::devbackend {
namespace {

// Passed to LoginThrottle as its failure count and time window.
constexpr std::size_t kMaxLoginFailures = 5;
constexpr std::chrono::minutes kLoginFailureWindow{5};

Router::Authenticator noAuthentication() {
    // Installed on the probe router, whose routes are public, so it runs only if one of them asks
    // for a caller, and then it throws.
    return [](const RequestContext&) -> AuthenticatedCaller {
        throw std::logic_error("probe routes are public");
    };
}

// The path without query (it may carry search texts) and without checkout session ids, which
// are the only key to a checkout page.
std::string loggablePath(const std::string& path) {
    constexpr std::string_view kCheckout = "/checkout/";
    if (!path.starts_with(kCheckout))
        return path;
    // For example, "/checkout/abc123/success" becomes "/checkout/{session}/success", and
    // "/checkout/abc123" becomes "/checkout/{session}".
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
               {},
               config_.returnOrigins},
      router_(RequestAuthenticator(context_)), probeRouter_(noAuthentication()) {
    // The schema is applied before any route is registered, so no handler can meet an unprepared
    // database.
    database_.changeSchema(applySchema);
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

std::unique_ptr<HttpServer> BackendServer::serverFor(const Router& router) const {
    // Captures the router by reference; server_ and probeServer_ are declared after both routers
    // and so are destroyed before them.
    const auto dispatch = [&router](const HttpRequest& request, HttpResponse& response) {
        router.dispatch(request, response);
    };
    RequestLogger logger;
    // Without logRequests the logger stays empty.
    if (config_.logRequests) {
        logger = [](const HttpRequest& request, const HttpResponse& response) {
            // A refused request may not have got as far as a method and a path.
            logLine((request.method.empty() ? "-" : request.method) + " " +
                    (request.path.empty() ? "-" : loggablePath(request.path)) + " " +
                    std::to_string(response.status));
        };
    }
    return std::make_unique<HttpServer>(dispatch, logger);
}

void BackendServer::start() {
    server_ = serverFor(router_);
    // listen returns the port actually bound, which is a free one when the configured port is 0;
    // the public URL uses that returned port.
    context_.publicBaseUrl =
        urlOf(config_.listen.host, server_->listen(config_.listen.host, config_.listen.port));
    if (config_.probeListen) {
        probeServer_ = serverFor(probeRouter_);
        probeUrl_ =
            urlOf(config_.probeListen->host,
                  probeServer_->listen(config_.probeListen->host, config_.probeListen->port));
    }
    // Both listeners are bound before either serves: a port in use fails the start as a whole.
    server_->start();
    if (probeServer_)
        probeServer_->start();
}

void BackendServer::stop() {
    // The null checks let stop run before start and when no probe listener was configured.
    for (auto* server : {server_.get(), probeServer_.get()}) {
        if (server)
            server->stop();
    }
}

} // namespace zuvo::devbackend
