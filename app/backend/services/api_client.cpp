#include "services/api_client.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "services/reply_reader.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QCoroSignal>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

enum class Failure { none, timedOut, tls, transport, other };

// The HTTP client's error, without the query string that Qt may quote from the URL.
QString describeReplyError(const QNetworkReply& reply, const QUrl& uri) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
    QString text = reply.errorString();
    text.replace(uri.toString(), uri.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
    return QStringLiteral("%1: %2").arg(QLatin1String(name ? name : "NetworkError"), text);
}

// Failures of the connection itself (refused, closed, reset, TLS, proxy...): Qt may report
// one together with a status when the body was cut off after the headers.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
    return error >= QNetworkReply::ConnectionRefusedError &&
           error <= QNetworkReply::UnknownNetworkError;
}

QNetworkReply* start(QNetworkAccessManager& http, const QNetworkRequest& networkRequest,
                     const ApiRequest& request) {
    if (request.method == "GET")
        return http.get(networkRequest);
    if (request.method == "POST")
        return http.post(networkRequest, request.body);
    return http.sendCustomRequest(networkRequest, request.method, request.body);
}

// RFC 9110 field names are tokens, and values hold no control character but the tab: a line
// break in a value (a token from an answer, say) would start a header line of its own.
void requireHeaderText(const QByteArray& name, const QByteArray& value) {
    static constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";
    const bool nameIsToken = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               kTokenSymbols.find(c) != std::string_view::npos;
    });
    if (!nameIsToken)
        throw std::invalid_argument("a request header name is not a token");
    const bool valueIsText = std::none_of(value.cbegin(), value.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
    if (!valueIsText)
        // The value itself may be a secret: only the header's name goes into the log.
        throw std::invalid_argument("the request header " + name.toStdString() +
                                    " holds a control character");
}

} // namespace

ApiClient::ApiClient(std::shared_ptr<QNetworkAccessManager> http, std::chrono::milliseconds timeout,
                     std::shared_ptr<const NetworkService> network)
    : http_(std::move(http)),
      network_(network ? std::move(network) : std::make_shared<const NetworkService>()),
      timeout_(timeout) {
    if (!http_)
        throw std::invalid_argument("ApiClient needs the process's HTTP client");
}

ApiClient::~ApiClient() = default;

QString ApiClient::logLabelFor(const QByteArray& method, const QUrl& uri) {
    return QString::fromLatin1(method) + QLatin1Char(' ') +
           uri.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QCoro::Task<ApiResponse> ApiClient::get(QUrl uri, HeaderMap headers) {
    const QString label = logLabelFor("GET", uri);
    return send(ApiRequest{"GET", std::move(uri), std::move(headers), {}, label});
}

QCoro::Task<ApiResponse> ApiClient::post(QUrl uri, QByteArray body, HeaderMap headers) {
    const QString label = logLabelFor("POST", uri);
    return send(ApiRequest{"POST", std::move(uri), std::move(headers), std::move(body), label});
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request) {
    // Copies: the coroutine must not need this client once it has suspended.
    const std::shared_ptr<QNetworkAccessManager> http = http_;
    const std::shared_ptr<const NetworkService> network = network_;
    const auto timeout = timeout_;

    Failure failure = Failure::none;
    QString description;
    std::optional<ApiResponse> response;
    try {
        QNetworkRequest networkRequest(request.uri);
        // A redirect is an answer like any other: following it would carry the token, the body
        // or a password to wherever the Location header points.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : request.headers) {
            requireHeaderText(name, value);
            networkRequest.setRawHeader(name, value);
        }
        std::unique_ptr<QNetworkReply, DeleteLater> reply(start(*http, networkRequest, request));

        auto* reader = new ReplyReader(reply.get(), timeout, kMaxBodyBytes);
        co_await qCoro(reader, &ReplyReader::settled);
        const ReplyReader::Outcome outcome = reader->outcome();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (outcome == ReplyReader::Outcome::timedOut) {
            // The limit abandons the wait only; a late answer is dropped when it arrives.
            QNetworkReply* abandoned = reply.release();
            if (abandoned->isFinished())
                abandoned->deleteLater();
            else
                QObject::connect(abandoned, &QNetworkReply::finished, abandoned,
                                 &QObject::deleteLater);
            failure = Failure::timedOut;
            description = QStringLiteral("no complete response within %1 ms").arg(timeout.count());
        } else if (status.isValid() && outcome == ReplyReader::Outcome::tooLarge) {
            // Cut off by the reader itself (the reply reports that as a cancel): the status
            // stands, the body is unknown.
            response = ApiResponse{status.toInt(), reply->rawHeaderPairs(), {}, true};
        } else if (status.isValid() && !isConnectionFailure(reply->error())) {
            response = ApiResponse{status.toInt(), reply->rawHeaderPairs(), reader->takeBody()};
        } else {
            failure = reply->error() == QNetworkReply::SslHandshakeFailedError ? Failure::tls
                                                                               : Failure::transport;
            description = describeReplyError(*reply, request.uri);
        }
    } catch (...) {
        failure = Failure::other;
        description = exceptionText(std::current_exception());
    }

    if (response) {
        AppLogger::log(
            QStringLiteral("%1 status=%2").arg(request.logLabel).arg(response->statusCode) +
            (response->bodyTooLarge
                 ? QStringLiteral(" (body cut off past %1 bytes)").arg(kMaxBodyBytes)
                 : QString()));
        co_return std::move(*response);
    }
    AppLogger::log(QStringLiteral("%1 failed: %2\n").arg(request.logLabel, description) +
                   traceAt());
    if (failure == Failure::timedOut)
        throw ApiException(ApiErrorType::timeout, error_sentences::timeout);
    if (failure == Failure::tls)
        throw ApiException(ApiErrorType::serverUnavailable, error_sentences::secureConnection);
    if (failure == Failure::transport) {
        const bool online = co_await network->hasInternetConnection();
        if (online)
            throw ApiException(ApiErrorType::serverUnavailable,
                               error_sentences::somethingWentWrong);
        throw ApiException(ApiErrorType::noInternet, error_sentences::noInternet);
    }
    throw ApiException(ApiErrorType::unknown, error_sentences::somethingWentWrong);
}
