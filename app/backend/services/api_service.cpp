/*
 * Sends authorized requests to the backend at baseUrl and decodes the answers. It also keeps the
 * user's selected VPN server in secure storage under kServerKey. Each fetch method describes its
 * call as an Endpoint: method, path, optional JSON body, success statuses, fallback sentence and
 * optional query. send then adds the session store's headers, builds the URL, posts through
 * ApiClient, clears the tokens on a 401 and hands any status outside the success list to
 * _throwForStatus. _fetchObject and _fetchList decode the response as an object or as an array of
 * objects. Every coroutine holds shared_from_this, so instances must come from create().
 */
#include "services/api_service.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "exceptions/format_exception.h"
#include "model/json_fields.h"
#include "model/json_map_reader.h"
#include "model/status_translation.h"
#include "services/app_settings.h"
#include "services/device_platform.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <stdexcept>

namespace {

// The generic sentence for answers that cannot be decoded; the details go only to the log.
const QString kInvalidData = QStringLiteral("The server returned invalid data.");

// dump() with no indent gives one-line JSON, which becomes the request body.
QByteArray compact(const JsonMap& body) {
    return QByteArray::fromStdString(body.dump());
}

// Every name and value fully percent-encoded: a "+", "&" or "=" in a search text stays text.
QString encodedQuery(const QList<QPair<QString, QString>>& items) {
    // For example, [("search","a+b&c"), ("page","2")] gives "search=a%2Bb%26c&page=2", so the
    // backend cannot mistake the "+" for a space or the "&" for a separator.
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(query);
}

// toStdString yields UTF-8, the encoding the JSON bodies carry.
std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// Where a list answer may keep its array besides the bare array itself.
struct ApiService::ListShape {
    const char* namedMember; // nullptr when there is none
    // When set, "data" is tried after namedMember.
    bool acceptsData;
    QString shapeError;  // an element is not an object
    QString invalidData; // no array found
};

std::shared_ptr<ApiService> ApiService::create(Options options) {
    return std::shared_ptr<ApiService>(new ApiService(std::move(options)));
}

// A null storage falls back to the shared store and an empty baseUrl to the backend setting. The
// check runs after the members are initialized, so a missing client or session store still throws
// invalid_argument.
ApiService::ApiService(Options options)
    : client_(std::move(options.client)), auth_(std::move(options.auth)),
      storage_(options.storage ? std::move(options.storage) : SecureStorage::shared()),
      baseUrl_(options.baseUrl.isEmpty() ? AppSettings::instance().backendBaseUrl
                                         : std::move(options.baseUrl)) {
    if (!client_ || !auth_)
        throw std::invalid_argument("ApiService needs the backend client and the session store");
}

// Accepts a bare array, {"plans":[...]} or {"data":[...]}.
QCoro::Task<std::vector<JsonMap>> ApiService::fetchPlans() {
    return _fetchList({"GET",
                       QStringLiteral("/api/plans"),
                       {},
                       {200},
                       QStringLiteral("Failed to load subscription plans.")},
                      {"plans", true, QStringLiteral("The plans response has an invalid format."),
                       QStringLiteral("The server returned invalid plan data.")});
}

// Only a bare array or {"servers":[...]}; a "data" member is not looked at.
QCoro::Task<std::vector<JsonMap>> ApiService::fetchServers() {
    return _fetchList({"GET",
                       QStringLiteral("/api/vpn/servers"),
                       {},
                       {200},
                       QStringLiteral("Failed to load VPN servers.")},
                      {"servers", false, QStringLiteral("The server list has an invalid format."),
                       QStringLiteral("The server returned invalid VPN server data.")});
}

// With no named member, only a bare array or {"data":[...]} is accepted.
QCoro::Task<std::vector<JsonMap>> ApiService::fetchSubscriptionHistory() {
    return _fetchList({"GET",
                       QStringLiteral("/api/account/subscription-history"),
                       {},
                       {200},
                       QStringLiteral("Failed to load subscription history.")},
                      {nullptr, true,
                       QStringLiteral("The subscription history has an invalid format."),
                       QStringLiteral("The server returned invalid subscription history data.")});
}

QCoro::Task<JsonMap> ApiService::fetchUser() {
    return _fetchObject({"GET",
                         QStringLiteral("/api/me"),
                         {},
                         {200},
                         QStringLiteral("Failed to load the user account.")});
}

QCoro::Task<JsonMap> ApiService::fetchTrafficStats() {
    return _fetchObject({"GET",
                         QStringLiteral("/api/user/stats"),
                         {},
                         {200},
                         QStringLiteral("Failed to load traffic statistics.")});
}

QCoro::Task<JsonMap> ApiService::fetchUserUsageTotal() {
    return _fetchObject({"GET",
                         QStringLiteral("/api/user/usage-total"),
                         {},
                         {200},
                         QStringLiteral("Failed to load total account usage.")});
}

// A read, but sent as a POST because the device id travels in the JSON body.
QCoro::Task<JsonMap> ApiService::fetchDeviceUsage(QString deviceUid) {
    return _fetchObject({"POST",
                         QStringLiteral("/api/device/usage"),
                         JsonMap{{"device_uid", utf8(deviceUid)}},
                         {200},
                         QStringLiteral("Failed to load device usage.")});
}

// Unlike the other fetches, this one awaits send itself, so it can also log the HTTP status. 200,
// 201 and 207 all count as success.
QCoro::Task<JsonMap> ApiService::registerDevice(QString deviceUid, QString uidSource) {
    const auto self = shared_from_this();
    const QString platform = QString::fromLatin1(device_platform::kPlatform);
    const Endpoint endpoint{"POST",
                            QStringLiteral("/api/device/register"),
                            JsonMap{{"device_uid", utf8(deviceUid)},
                                    {"platform", utf8(platform)},
                                    {"device_uid_source", utf8(uidSource)}},
                            {200, 201, 207},
                            QStringLiteral("Failed to register this device.")};
    const ApiResponse response = co_await self->send(endpoint);
    JsonMap answer = decodeObject(response);
    // An absent or JSON null registration_status is logged as "null"; any other value is logged in
    // its text form.
    const auto status = answer.find("registration_status");
    AppLogger::log(QStringLiteral("ApiService.registerDevice platform=%1 source=%2 httpStatus=%3 "
                                  "registrationStatus=%4")
                       .arg(platform, uidSource)
                       .arg(response.statusCode)
                       .arg(status == answer.end() || status->is_null()
                                ? QStringLiteral("null")
                                : json_fields::textForm(*status)));
    co_return answer;
}

// server_id goes as a JSON number.
QCoro::Task<JsonMap> ApiService::fetchAccessStatus(QString deviceUid, qint64 serverId) {
    return _fetchObject({"POST",
                         QStringLiteral("/api/device/access-status"),
                         JsonMap{{"device_uid", utf8(deviceUid)}, {"server_id", serverId}},
                         {200},
                         QStringLiteral("Failed to check VPN access.")});
}

// price_id is always sent as given. Each URL is trimmed and only sent when something is left, so "
// " omits the member and lets the backend choose.
QCoro::Task<JsonMap> ApiService::createCheckoutSession(QString priceId, QString cancelUrl,
                                                       QString successUrl) {
    JsonMap body{{"price_id", utf8(priceId)}};
    if (!successUrl.trimmed().isEmpty())
        body["success_url"] = utf8(successUrl.trimmed());
    if (!cancelUrl.trimmed().isEmpty())
        body["cancel_url"] = utf8(cancelUrl.trimmed());
    return _fetchObject({"POST",
                         QStringLiteral("/api/stripe/checkout"),
                         std::move(body),
                         {200, 201},
                         QStringLiteral("Failed to create the checkout session.")});
}

// Any storage failure is logged with its detail and replaced by one generic ApiException.
QCoro::Task<> ApiService::setServer(VpnServer server) {
    const auto self = shared_from_this();
    try {
        co_await self->storage_->write(kServerKey, QString::fromStdString(server.toJson().dump()));
    } catch (...) {
        AppLogger::log(QStringLiteral("ApiService.setServer failed: %1\n")
                           .arg(exceptionText(std::current_exception())) +
                       traceAt());
        throw ApiException(ApiErrorType::unknown,
                           QStringLiteral("Failed to save the selected server."));
    }
}

// An empty or blank stored value just yields nullopt and stays stored. A value that fails to
// parse, is not a JSON object, or is rejected by VpnServer::fromJson with a std::exception is
// removed before nullopt is returned. A failure of the read itself propagates.
QCoro::Task<std::optional<VpnServer>> ApiService::getServer() {
    const auto self = shared_from_this();
    const std::optional<QString> stored = co_await self->storage_->read(kServerKey);
    if (!stored || stored->trimmed().isEmpty())
        co_return std::nullopt;

    try {
        const JsonMap decoded = JsonMapReader::parse(stored->toStdString());
        if (decoded.is_object())
            co_return VpnServer::fromJson(decoded);
    } catch (const std::exception&) {
        AppLogger::log(QStringLiteral("ApiService.getServer: invalid locally stored server: %1\n")
                           .arg(exceptionText(std::current_exception())) +
                       traceAt());
    }
    co_await self->storage_->remove(kServerKey);
    co_return std::nullopt;
}

// The steps run in a fixed order: headers, request, the 401 check, then the status check. So the
// session is already cleared when the caller sees the failure of a 401.
QCoro::Task<ApiResponse> ApiService::send(Endpoint endpoint) {
    const auto self = shared_from_this();
    const HeaderMap headers = co_await self->auth_->authorizedHeaders();
    QUrl uri(self->baseUrl_ + endpoint.path);
    // A query is set only when there is one, so the URL never ends in a bare "?".
    if (!endpoint.query.isEmpty())
        uri.setQuery(encodedQuery(endpoint.query), QUrl::StrictMode);
    // A named request: GCC 12 miscompiles braced temporaries in a co_await expression.
    ApiRequest request{endpoint.method, uri, headers,
                       endpoint.body ? compact(*endpoint.body) : QByteArray(),
                       ApiClient::logLabelFor(endpoint.method, uri)};
    const ApiResponse response = co_await self->client_->send(std::move(request));
    co_await self->_clearSessionIfUnauthorized(response);
    // A status outside endpoint.success goes to _throwForStatus with the endpoint's fallback
    // sentence.
    if (!endpoint.success.contains(response.statusCode))
        _throwForStatus(response, endpoint.fallback);
    co_return response;
}

QCoro::Task<JsonMap> ApiService::_fetchObject(Endpoint endpoint) {
    const auto self = shared_from_this();
    const ApiResponse response = co_await self->send(std::move(endpoint));
    co_return decodeObject(response);
}

QCoro::Task<std::vector<JsonMap>> ApiService::_fetchList(Endpoint endpoint, ListShape shape) {
    const auto self = shared_from_this();
    const ApiResponse response = co_await self->send(std::move(endpoint));
    JsonMap decoded = decodeJson(response);
    // For example, with namedMember "plans" and acceptsData true, the answer
    // {"plans":5,"data":[{...}]} yields the "data" array, because "plans" is not an array.
    JsonMap* list = decoded.is_array() ? &decoded : nullptr;
    if (!list && decoded.is_object()) {
        for (const char* member : {shape.namedMember, shape.acceptsData ? "data" : nullptr}) {
            if (!member)
                continue;
            if (const auto found = decoded.find(member);
                found != decoded.end() && found->is_array()) {
                list = &*found;
                break;
            }
        }
    }
    // Neither a bare array nor an accepted member holding one: the error names the list and
    // carries the status.
    if (!list)
        throw ApiException(ApiErrorType::malformedResponse, shape.invalidData, response.statusCode);
    co_return toMapList(std::move(*list), response, shape.shapeError);
}

// Only 401 clears the tokens; a 403 leaves the session as it is.
QCoro::Task<> ApiService::_clearSessionIfUnauthorized(ApiResponse response) {
    const auto self = shared_from_this();
    if (response.statusCode == 401)
        co_await self->auth_->clearTokens();
}

// The backend sentence and field errors are computed only if throwForStatus asks for them. For a
// 401, the backend's sentence is ignored in favour of the session-expired sentence.
void ApiService::_throwForStatus(const ApiResponse& response, const QString& fallback) {
    throwForStatus(
        response.statusCode, [&response] { return _backendSentence(response); },
        StatusTexts{
            .validationFallback = fallback,
            .unauthorizedTakesBackendSentence = false,
            .unauthorizedFallback = error_sentences::sessionExpired,
            .tooManyRequests = QStringLiteral("Too many requests. Please wait and try again."),
        },
        [&response] { return _backendFieldErrors(response); });
}

// The backend's own sentence when the body holds one, otherwise the given fallback.
QString ApiService::_extractMessage(const ApiResponse& response, const QString& fallback) {
    return _backendSentence(response).value_or(fallback);
}

// A body that is not valid JSON simply yields no field errors.
ApiException::FieldErrors ApiService::_backendFieldErrors(const ApiResponse& response) {
    try {
        return backendFieldErrors(JsonMapReader::parse(response.text().toStdString()));
    } catch (const std::exception&) {
        return {};
    }
}

// An empty body or one that fails to parse yields nullopt, so callers fall back to their own
// sentence.
std::optional<QString> ApiService::_backendSentence(const ApiResponse& response) {
    try {
        const QString text = response.text();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return backendSentence(JsonMapReader::parse(text.toStdString()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// There are three failure paths. An oversized body is logged and reported as invalid data. An
// empty body throws emptyResponse without logging. A FormatException is logged with its detail and
// reported as invalid data. Other exceptions from the parser propagate.
JsonMap ApiService::decodeJson(const ApiResponse& response) {
    QString problem;
    if (response.bodyTooLarge) {
        problem = QStringLiteral("the body is larger than %1 bytes").arg(ApiClient::kMaxBodyBytes);
    } else {
        const QString text = response.text();
        if (text.trimmed().isEmpty())
            throw ApiException(ApiErrorType::malformedResponse, error_sentences::emptyResponse);
        try {
            return JsonMapReader::parse(text.toStdString());
        } catch (const FormatException&) {
            problem = exceptionText(std::current_exception());
        }
    }
    AppLogger::log(QStringLiteral("ApiService: invalid JSON response status=%1: %2\n")
                       .arg(response.statusCode)
                       .arg(problem) +
                   traceAt());
    throw ApiException(ApiErrorType::malformedResponse, kInvalidData);
}

// A valid JSON array or scalar is rejected here. Unlike _fetchList's errors, this one carries no
// HTTP status.
JsonMap ApiService::decodeObject(const ApiResponse& response) {
    JsonMap decoded = decodeJson(response);
    if (!decoded.is_object())
        throw ApiException(ApiErrorType::malformedResponse, kInvalidData);
    return decoded;
}

// list must already be a JSON array: get_ref throws a type_error for any other type. The elements
// are moved out, not copied.
std::vector<JsonMap> ApiService::toMapList(JsonMap list, const ApiResponse& response,
                                           const QString& shapeError) {
    auto& items = list.get_ref<JsonMap::array_t&>();
    std::vector<JsonMap> maps;
    maps.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first element that is not an object fails the whole list. For example, [{"id":1},3]
        // logs "element 1 is number".
        if (!items[i].is_object()) {
            AppLogger::log(QStringLiteral("ApiService: invalid list item status=%1: element %2 "
                                          "is %3, not an object")
                               .arg(response.statusCode)
                               .arg(i)
                               .arg(QString::fromLatin1(items[i].type_name())) +
                           QLatin1Char('\n') + traceAt());
            throw ApiException(ApiErrorType::malformedResponse, shapeError);
        }
        maps.push_back(std::move(items[i]));
    }
    return maps;
}
