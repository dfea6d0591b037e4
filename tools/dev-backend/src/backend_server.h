#pragma once

#include "backend_context.h"
#include "clock.h"
#include "http/http_server.h"
#include "http/router.h"
#include "security/password_hasher.h"
#include "storage/database.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zuvo::devbackend {

struct ListenAddress {
    std::string host = "127.0.0.1";
    int port = 0; // 0 picks a free port
};

struct BackendConfig {
    std::filesystem::path databaseFile;
    ListenAddress listen;
    std::optional<ListenAddress> probeListen;
    int tokenMinutes = 15;
    int passwordIterations = PasswordHasher::kDefaultIterations;
    bool logRequests = false;
    // Origins ("scheme://host:port", as httpOrigin writes them) that a checkout may return to
    // besides the backend's own.
    std::vector<std::string> returnOrigins;
};

// The reference backend: the database, the services, the main HTTP listener with every route
// and, when asked for, the second probe listener. Construction opens (and creates) the
// database; `start` binds the listeners and serves on background threads until `stop`.
class BackendServer {
public:
    BackendServer(BackendConfig config, const Clock& clock);
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;
    ~BackendServer();

    // Throws std::runtime_error when a listener cannot be bound.
    void start();
    void stop();

    Database& database() { return database_; }
    BackendContext& context() { return context_; }
    const std::string& baseUrl() const { return context_.publicBaseUrl; }
    const std::string& probeUrl() const { return probeUrl_; }

private:
    static std::string urlOf(const std::string& host, int port);
    std::unique_ptr<HttpServer> serverFor(const Router& router) const;

    BackendConfig config_;
    Database database_;
    BackendContext context_;
    Router router_;
    Router probeRouter_;
    std::unique_ptr<HttpServer> server_;
    std::unique_ptr<HttpServer> probeServer_;
    std::string probeUrl_;
};

} // namespace zuvo::devbackend
