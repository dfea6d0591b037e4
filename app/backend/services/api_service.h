#pragma once

#include "exceptions/api_exception.h"
#include "model/vpn_server.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/secure_storage.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The REST client of the user-side backend endpoints, over the process's backend client and
// session store (headers, and ending the session on a 401). Keeps no state between calls;
// always owned through std::shared_ptr.
class ApiService : public std::enable_shared_from_this<ApiService> {
public:
    static inline const QString kServerKey = QStringLiteral("server");

    struct Options {
        std::shared_ptr<ApiClient> client;      // required
        std::shared_ptr<AuthService> auth;      // required
        std::shared_ptr<SecureStorage> storage; // SecureStorage::shared() when null
        QString baseUrl;                        // the backend setting when empty
    };

    static std::shared_ptr<ApiService> create(Options options);

    const std::shared_ptr<ApiClient>& client() const { return client_; }
    const std::shared_ptr<AuthService>& authService() const { return auth_; }

    QCoro::Task<std::vector<JsonMap>> fetchPlans();
    QCoro::Task<std::vector<JsonMap>> fetchServers();
    QCoro::Task<std::vector<JsonMap>> fetchSubscriptionHistory();
    QCoro::Task<JsonMap> fetchUser();
    QCoro::Task<JsonMap> fetchTrafficStats();
    QCoro::Task<JsonMap> fetchUserUsageTotal();
    QCoro::Task<JsonMap> fetchDeviceUsage(QString deviceUid);
    QCoro::Task<JsonMap> registerDevice(QString deviceUid, QString uidSource);
    QCoro::Task<JsonMap> fetchAccessStatus(QString deviceUid, qint64 serverId);
    QCoro::Task<JsonMap> createCheckoutSession(QString priceId, QString cancelUrl,
                                               QString successUrl);

    // The selected server, kept in secure storage.
    QCoro::Task<> setServer(VpnServer server);
    QCoro::Task<std::optional<VpnServer>> getServer();

    const QString& baseUrl() const { return baseUrl_; }

    // One call of a backend endpoint: what goes out and which statuses count as success.
    struct Endpoint {
        QByteArray method; // "GET", "POST", "PUT" or "DELETE"
        QString path;
        std::optional<JsonMap> body; // POST and PUT
        QList<int> success;
        QString fallback; // the sentence for a validation status without one of the backend's
        QList<QPair<QString, QString>> query = {}; // sent percent-encoded, in this order
    };

    // Sends the call with the session's headers and hands back a success answer; a 401 ends
    // the session first, and any other status fails with the backend's sentence.
    QCoro::Task<ApiResponse> send(Endpoint endpoint);

    // Response routines shared by the endpoints.
    static JsonMap decodeJson(const ApiResponse& response);
    static JsonMap decodeObject(const ApiResponse& response);
    // Takes the list by value: a caller done with it moves it in and no element is copied.
    static std::vector<JsonMap> toMapList(JsonMap list, const ApiResponse& response,
                                          const QString& shapeError);

private:
    explicit ApiService(Options options);

    static std::optional<QString> _backendSentence(const ApiResponse& response);
    QCoro::Task<> _clearSessionIfUnauthorized(ApiResponse response);
    [[noreturn]] static void _throwForStatus(const ApiResponse& response, const QString& fallback);
    static QString _extractMessage(const ApiResponse& response, const QString& fallback);
    // The members a 422 answer names; none when its body says nothing of them.
    static ApiException::FieldErrors _backendFieldErrors(const ApiResponse& response);

    struct ListShape;
    QCoro::Task<JsonMap> _fetchObject(Endpoint endpoint);
    QCoro::Task<std::vector<JsonMap>> _fetchList(Endpoint endpoint, ListShape shape);

    std::shared_ptr<ApiClient> client_;
    std::shared_ptr<AuthService> auth_;
    std::shared_ptr<SecureStorage> storage_;
    QString baseUrl_;
};
