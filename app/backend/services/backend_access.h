#pragma once

#include "services/admin_api_service.h"
#include "services/api_client.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/network_service.h"
#include "services/secure_storage.h"

#include <QString>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

// Everything of the process that talks HTTP, built once at start-up over one HTTP client
// object: the backend client, the session store, the user-side REST client and the
// administration client. Holders and screens are handed these; none builds its own.
struct BackendAccess {
    struct Options {
        std::shared_ptr<SecureStorage> storage;        // SecureStorage::shared() when null
        QString baseUrl;                               // the backend setting when empty
        std::shared_ptr<const NetworkService> network; // default probe when null
        std::chrono::milliseconds requestTimeout = ApiClient::kRequestTimeout;
        std::chrono::milliseconds adminRequestTimeout = AdminApiService::kRequestTimeout;
    };

    static BackendAccess create();
    static BackendAccess create(Options options);

    std::shared_ptr<QNetworkAccessManager> http;
    std::shared_ptr<ApiClient> client;
    std::shared_ptr<AuthService> auth;
    std::shared_ptr<ApiService> api;
    std::shared_ptr<AdminApiService> admin;
};
