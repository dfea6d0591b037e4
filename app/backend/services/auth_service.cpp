/*
 * Keeps the session's tokens, their expiry and the cached user in one secure store, and sends the
 * authentication requests through the shared backend client. validAccessToken first tries the
 * stored token, then starts or joins the single renewal kept per store in a process-wide table,
 * and _renewSession refreshes with the stored refresh token, storing the new grant or clearing the
 * session when the backend answers 401. Each coroutine takes shared_from_this() before its first
 * suspension and works through that pointer, so the object outlives its awaits. The request
 * methods send through _request, and their failures become ApiException through the shared status
 * translation.
 */
#include "services/auth_service.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "exceptions/format_exception.h"
#include "model/json_map_reader.h"
#include "model/status_translation.h"
#include "services/app_settings.h"
#include "services/shared_task.h"
#include "services/token_grant.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QHash>
#include <stdexcept>

namespace {

using RenewalTask = SharedTask<std::optional<QString>>;

// Used for bodies that are too large, are not JSON, or are JSON but not an object.
const QString kInvalidResponse = QStringLiteral("The server returned an invalid response.");

// The renewal running for each store, shared by every AuthService over that store.
QHash<const SecureStorage*, std::shared_ptr<RenewalTask>>& renewals() {
    // Keyed by the store's address, so separate AuthService objects built over one store join the
    // same renewal.
    static QHash<const SecureStorage*, std::shared_ptr<RenewalTask>> running;
    return running;
}

// An absent value and a whitespace-only one both count as blank.
bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

QByteArray compact(const JsonMap& body) {
    return QByteArray::fromStdString(body.dump());
}

} // namespace

// The constructor is private, so std::make_shared cannot reach it and the object is built with
// new.
std::shared_ptr<AuthService> AuthService::create(Options options) {
    return std::shared_ptr<AuthService>(new AuthService(std::move(options)));
}

AuthService::AuthService(Options options)
    : client_(std::move(options.client)),
      storage_(options.storage ? std::move(options.storage) : SecureStorage::shared()),
      baseUrl_(options.baseUrl.isEmpty() ? AppSettings::instance().backendBaseUrl
                                         : std::move(options.baseUrl)) {
    // Fails at construction rather than on the first request.
    if (!client_)
        throw std::invalid_argument("AuthService needs the backend client");
}

QCoro::Task<> AuthService::setTokens(QString accessToken, QDateTime expiresAt,
                                     QString refreshToken) {
    const auto self = shared_from_this();
    // The expiry is written last, in local time with milliseconds, the form getExpiration parses
    // back.
    co_await self->storage_->write(kAccessTokenKey, accessToken);
    co_await self->storage_->write(kRefreshTokenKey, refreshToken);
    co_await self->storage_->write(kExpiresAtKey,
                                   expiresAt.toLocalTime().toString(Qt::ISODateWithMs));
}

QCoro::Task<> AuthService::clearTokens() {
    const auto self = shared_from_this();
    // Also drops the cached user, so a cleared session leaves no user behind.
    for (const QString& key : {kAccessTokenKey, kRefreshTokenKey, kExpiresAtKey, kUserKey})
        co_await self->storage_->remove(key);
}

QCoro::Task<std::optional<QString>> AuthService::getAccessToken() {
    // Hands back the store's task without awaiting it, so no shared_from_this() is needed here.
    return storage_->read(kAccessTokenKey);
}

QCoro::Task<std::optional<QString>> AuthService::getRefreshToken() {
    return storage_->read(kRefreshTokenKey);
}

QCoro::Task<std::optional<QDateTime>> AuthService::getExpiration() {
    const auto self = shared_from_this();
    const std::optional<QString> stored = co_await self->storage_->read(kExpiresAtKey);
    if (isBlank(stored))
        co_return std::nullopt;
    // A string that does not parse gives none, and _usableStoredToken then treats the token as
    // unusable.
    const QDateTime expiresAt = QDateTime::fromString(stored->trimmed(), Qt::ISODateWithMs);
    co_return expiresAt.isValid() ? std::optional<QDateTime>(expiresAt) : std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthService::_usableStoredToken() {
    const auto self = shared_from_this();
    const std::optional<QString> token = co_await self->getAccessToken();
    const std::optional<QDateTime> expiresAt = co_await self->getExpiration();
    // With an expiry of 12:00:00 and the 20-second margin, the token is used only while the clock
    // is before 11:59:40; an empty token or a missing expiry never qualifies.
    if (token && !token->isEmpty() && expiresAt &&
        QDateTime::currentDateTime() < expiresAt->addSecs(-kExpiryMargin.count()))
        co_return token;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AuthService::validAccessToken() {
    const auto self = shared_from_this();
    if (auto token = co_await self->_usableStoredToken())
        co_return token;

    const SecureStorage* store = self->storage_.get();
    std::shared_ptr<RenewalTask> renewal = renewals().value(store);
    // A finished task still in the table, not yet removed by its awaiter, is replaced rather than
    // joined, so its old result is not handed out again.
    if (!renewal || renewal->isFinished()) {
        renewal = RenewalTask::start(self->_renewSession());
        renewals().insert(store, renewal);
    }
    // Every concurrent caller gets the same token or the same exception; after a throw the entry
    // stays until the next call replaces it as finished.
    std::optional<QString> token = co_await renewal->result();
    // A finished renewal must not keep the token in memory any longer than its callers do.
    if (renewals().value(store) == renewal)
        renewals().remove(store);
    co_return token;
}

QCoro::Task<std::optional<QString>> AuthService::_renewSession() {
    const auto self = shared_from_this();
    // A renewal that finished while this caller read the store has already stored a token.
    if (auto token = co_await self->_usableStoredToken())
        co_return token;
    const std::optional<QString> refreshToken = co_await self->getRefreshToken();
    // Without a refresh token no request is sent and nothing is cleared.
    if (isBlank(refreshToken))
        co_return std::nullopt;

    std::optional<TokenGrant> grant;
    try {
        const JsonMap answer = co_await self->_refresh(*refreshToken);
        grant = TokenGrant::fromAnswer(answer);
        if (!grant->hasWellFormedTokens())
            throw ApiException(ApiErrorType::malformedResponse,
                               error_sentences::invalidAuthenticationData);
    } catch (const ApiException& exception) {
        // Only a 401 is absorbed, leaving grant empty to mean a refused renewal; network failures
        // and malformed answers, including the one thrown above, propagate with the stored session
        // untouched.
        if (exception.type() != ApiErrorType::unauthorized)
            throw;
    }
    // A sign-in or sign-out while the refresh was on its way has decided the session anew;
    // the answer about the old session must neither wipe nor overwrite what it stored.
    if (co_await self->getRefreshToken() != refreshToken)
        co_return co_await self->_usableStoredToken();
    // The backend refused this refresh token.
    if (!grant) {
        co_await self->clearTokens();
        co_return std::nullopt;
    }
    // The grant works out the expiry from the current time.
    co_await self->setTokens(grant->accessToken, grant->expiresAt(QDateTime::currentDateTime()),
                             grant->refreshToken);
    co_return grant->accessToken;
}

QCoro::Task<JsonMap> AuthService::refreshTokens() {
    const auto self = shared_from_this();
    const std::optional<QString> refreshToken = co_await self->getRefreshToken();
    // Unlike validAccessToken, a missing token throws, the renewal table is not used, and the
    // answer is returned without being stored.
    if (isBlank(refreshToken))
        throw ApiException(ApiErrorType::unauthorized, error_sentences::sessionExpired);
    co_return co_await self->_refresh(*refreshToken);
}

QCoro::Task<JsonMap> AuthService::_refresh(QString refreshToken) {
    const auto self = shared_from_this();
    JsonMap body{{"refresh_token", refreshToken.toStdString()}};
    const ApiResponse response = co_await self->_request("POST", QStringLiteral("/api/refresh"),
                                                         basicHeaders(), compact(body));
    // The body is decoded before the status check so that an error's sentence can be read from it;
    // an error body that is not a JSON object therefore fails as a malformed response, not by its
    // status.
    JsonMap answer = decodeObjectResponse(response);
    // Only 200 counts as success here.
    if (response.statusCode != 200)
        _throwForStatus(response, answer);
    co_return answer;
}

HeaderMap AuthService::basicHeaders() {
    return {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
}

QCoro::Task<HeaderMap> AuthService::authorizedHeaders() {
    const auto self = shared_from_this();
    HeaderMap headers = basicHeaders();
    const std::optional<QString> token = co_await self->validAccessToken();
    // Without a usable token the headers are sent with no authorization, whereas authorizedGet
    // throws.
    if (token && !token->isEmpty()) {
        // The same bearer value goes out under both header names.
        const QByteArray bearer = "Bearer " + token->toUtf8();
        headers.append({"Authorization", bearer});
        headers.append({"X-Authorization", bearer});
    }
    co_return headers;
}

QCoro::Task<std::optional<User>> AuthService::getUser() {
    const auto self = shared_from_this();
    const std::optional<QString> stored = co_await self->storage_->read(kUserKey);
    if (isBlank(stored))
        co_return std::nullopt;

    // The flag carries the decision out of the handler because co_await cannot appear inside a
    // catch block.
    bool discard = false;
    try {
        const JsonMap decoded = JsonMapReader::parse(stored->toStdString());
        // Valid JSON that is not an object, and a User::fromJson that throws, both drop the cached
        // user.
        if (decoded.is_object())
            co_return User::fromJson(decoded);
        discard = true;
    } catch (const std::exception&) {
        AppLogger::log(QStringLiteral("AuthService.getUser invalid cached user: %1\n")
                           .arg(exceptionText(std::current_exception())) +
                       traceAt());
        discard = true;
    }
    if (discard)
        co_await self->storage_->remove(kUserKey);
    co_return std::nullopt;
}

QCoro::Task<> AuthService::setUser(User user) {
    const auto self = shared_from_this();
    co_await self->storage_->write(kUserKey, QString::fromStdString(user.toJson().dump()));
}

QCoro::Task<JsonMap> AuthService::signin(QString deviceUid, QString email, QString password) {
    // The email is trimmed and the password is sent exactly as typed.
    return _postJson(QStringLiteral("/api/login"),
                     {{"email", email.trimmed().toStdString()},
                      {"password", password.toStdString()},
                      {"device_uid", deviceUid.toStdString()}},
                     false, QStringLiteral("The email or password is incorrect."),
                     QStringLiteral("Please check the submitted information."));
}

QCoro::Task<JsonMap> AuthService::loginByCode(QString code, QString deviceUid) {
    return _postJson(
        QStringLiteral("/api/login_by_code"),
        {{"code", code.trimmed().toStdString()}, {"device_uid", deviceUid.toStdString()}}, false,
        QStringLiteral("The access code is incorrect or expired."),
        QStringLiteral("Please check the submitted information."));
}

QCoro::Task<JsonMap> AuthService::signup(QString name, QString email, QString password,
                                         QString deviceUid) {
    // Signup alone passes true, so a 201 also counts as success.
    return _postJson(QStringLiteral("/api/signup"),
                     {{"name", name.trimmed().toStdString()},
                      {"email", email.trimmed().toStdString()},
                      {"password", password.toStdString()},
                      {"device_uid", deviceUid.toStdString()}},
                     true, error_sentences::sessionExpired,
                     QStringLiteral("Please check the registration information."));
}

QCoro::Task<JsonMap> AuthService::sendPasswordResetLink(QString email) {
    return _postJson(
        QStringLiteral("/api/password/email"), {{"email", email.trimmed().toStdString()}}, false,
        error_sentences::sessionExpired, QStringLiteral("Failed to send the password reset link."));
}

QCoro::Task<JsonMap> AuthService::_postJson(QString path, JsonMap body, bool acceptCreated,
                                            QString unauthorizedFallback,
                                            QString validationFallback) {
    const auto self = shared_from_this();
    const ApiResponse response =
        co_await self->_request("POST", path, basicHeaders(), compact(body));
    JsonMap answer = decodeObjectResponse(response);
    // For example, signup accepts 201 while a 201 from the sign-in path throws through
    // _throwForStatus.
    const bool success =
        response.statusCode == 200 || (acceptCreated && response.statusCode == 201);
    if (!success)
        _throwForStatus(response, answer, unauthorizedFallback, validationFallback);
    co_return answer;
}

QCoro::Task<ApiResponse> AuthService::authorizedGet() {
    const auto self = shared_from_this();
    const std::optional<QString> token = co_await self->validAccessToken();
    // No request is sent without a session.
    if (!token || token->isEmpty())
        throw ApiException(ApiErrorType::unauthorized, error_sentences::sessionExpired);

    HeaderMap headers = basicHeaders();
    const QByteArray bearer = "Bearer " + token->toUtf8();
    headers.append({"Authorization", bearer});
    headers.append({"X-Authorization", bearer});
    ApiResponse response = co_await self->_request("GET", QStringLiteral("/api/me"), headers, {});
    // A 401 clears the session, but the response still goes back to the caller.
    if (response.statusCode == 401)
        co_await self->clearTokens();
    co_return response;
}

QCoro::Task<ApiResponse> AuthService::_request(QByteArray method, QString path, HeaderMap headers,
                                               QByteArray body) {
    const auto self = shared_from_this();
    // The base has no trailing slash and each path starts with "/", so they join directly; the
    // last field names the call, as in "AuthService POST /api/login".
    ApiRequest request{method, QUrl(self->baseUrl_ + path), std::move(headers), std::move(body),
                       QStringLiteral("AuthService %1 %2").arg(QString::fromLatin1(method), path)};
    ApiResponse response = co_await self->client_->send(std::move(request));
    co_return response;
}

void AuthService::_throwForStatus(const ApiResponse& response, const JsonMap& body,
                                  const QString& unauthorizedFallback,
                                  const QString& validationFallback) {
    // The lambda reads the backend's sentence only if the translation asks for it.
    throwForStatus(
        response.statusCode, [&body] { return backendSentence(body); },
        StatusTexts{
            .validationFallback = validationFallback,
            .unauthorizedTakesBackendSentence = true,
            .unauthorizedFallback = unauthorizedFallback,
            .tooManyRequests = QStringLiteral("Too many attempts. Please wait and try again."),
        });
}

JsonMap AuthService::decodeObjectResponse(const ApiResponse& response) {
    // An oversized body is rejected before its text is read.
    if (response.bodyTooLarge)
        throw ApiException(ApiErrorType::malformedResponse, kInvalidResponse, response.statusCode);
    const QString text = response.text();
    // A whitespace-only body gets its own sentence, separate from the one for an invalid response.
    if (text.trimmed().isEmpty())
        throw ApiException(ApiErrorType::malformedResponse, error_sentences::emptyResponse,
                           response.statusCode);
    try {
        JsonMap decoded = JsonMapReader::parse(text.toStdString());
        if (decoded.is_object())
            return decoded;
    } catch (const FormatException&) {
        // Not JSON reads the same as JSON that is not an object.
    }
    throw ApiException(ApiErrorType::malformedResponse, kInvalidResponse, response.statusCode);
}
