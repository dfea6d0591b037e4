#pragma once

#include "model/user.h"
#include "services/api_client.h"
#include "services/secure_storage.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

// The session store: keeps the signed-in session in secure storage, hands out the headers
// that authorize backend calls, renews the access token before it expires, and sends the
// authentication requests. Always owned through std::shared_ptr (create()); a running
// operation keeps its store alive.
class AuthService : public std::enable_shared_from_this<AuthService> {
public:
    static inline const QString kAccessTokenKey = QStringLiteral("access_token");
    static inline const QString kRefreshTokenKey = QStringLiteral("refresh_token");
    static inline const QString kExpiresAtKey = QStringLiteral("expires_at");
    static inline const QString kUserKey = QStringLiteral("user");

    // A token is not used in its last 20 seconds: a request sent with it could arrive late.
    static constexpr std::chrono::seconds kExpiryMargin{20};

    struct Options {
        // Sends the requests (with its time limit and internet probe); required.
        std::shared_ptr<ApiClient> client;
        std::shared_ptr<SecureStorage> storage; // SecureStorage::shared() when null
        QString baseUrl;                        // the backend setting when empty
    };

    static std::shared_ptr<AuthService> create(Options options);

    QCoro::Task<> setTokens(QString accessToken, QDateTime expiresAt, QString refreshToken);
    QCoro::Task<> clearTokens();
    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<std::optional<QDateTime>> getExpiration();

    // A token usable now, renewing the session first when needed; none when there is no
    // session or the backend refused the renewal (the session is then cleared, unless a
    // sign-in or sign-out replaced it while the renewal was on its way). Concurrent
    // renewals of one store share a single refresh request: the backend rotates refresh
    // tokens, so a second request with the same token would end the session.
    QCoro::Task<std::optional<QString>> validAccessToken();
    QCoro::Task<JsonMap> refreshTokens();

    static HeaderMap basicHeaders();
    QCoro::Task<HeaderMap> authorizedHeaders();

    QCoro::Task<std::optional<User>> getUser();
    QCoro::Task<> setUser(User user);

    QCoro::Task<JsonMap> signin(QString deviceUid, QString email, QString password);
    QCoro::Task<JsonMap> loginByCode(QString code, QString deviceUid);
    QCoro::Task<JsonMap> signup(QString name, QString email, QString password, QString deviceUid);
    QCoro::Task<JsonMap> sendPasswordResetLink(QString email);

    // GET /api/me with the session's headers, whatever its status; a 401 clears the session.
    QCoro::Task<ApiResponse> authorizedGet();

    // The body as a JSON object; empty, non-JSON and non-object bodies fail.
    static JsonMap decodeObjectResponse(const ApiResponse& response);

private:
    explicit AuthService(Options options);

    // Status translation with the session store's texts; always throws.
    [[noreturn]] static void _throwForStatus(const ApiResponse& response, const JsonMap& body,
                                             const QString& unauthorizedFallback = QStringLiteral(
                                                 "Your session has expired. Please sign in again."),
                                             const QString& validationFallback = QStringLiteral(
                                                 "Please check the submitted information."));

    QCoro::Task<ApiResponse> _request(QByteArray method, QString path, HeaderMap headers,
                                      QByteArray body);
    QCoro::Task<JsonMap> _postJson(QString path, JsonMap body, bool acceptCreated,
                                   QString unauthorizedFallback, QString validationFallback);
    QCoro::Task<std::optional<QString>> _usableStoredToken();
    // Renews the session with the stored refresh token. The answer is applied only while that
    // token is still the stored one.
    QCoro::Task<std::optional<QString>> _renewSession();
    // POST /api/refresh with this refresh token; the decoded answer on 200.
    QCoro::Task<JsonMap> _refresh(QString refreshToken);

    std::shared_ptr<ApiClient> client_;
    std::shared_ptr<SecureStorage> storage_;
    QString baseUrl_;
};
