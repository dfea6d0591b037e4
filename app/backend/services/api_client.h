#pragma once

#include "model/api_response.h"
#include "services/network_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

using HeaderMap = QList<QPair<QByteArray, QByteArray>>;

// One request as the request paths send it. logLabel names it in the log lines
// ("<label> status=<code>", "<label> failed: <failure>"); it must not carry a query string.
struct ApiRequest {
    QByteArray method; // "GET", "POST", "PUT" or "DELETE"
    QUrl uri;
    HeaderMap headers;
    QByteArray body; // POST and PUT: JSON text the caller encoded
    QString logLabel;
};

// The HTTP path of the backend client: requests on the process's HTTP client object, a time
// limit on every exchange, and every transport failure turned into an ApiException. Responses come
// back whatever their status; no request is retried. A body past the size limit is cut off while it
// arrives and the response comes back marked bodyTooLarge, without a body.
class ApiClient {
public:
    static constexpr std::chrono::milliseconds kRequestTimeout{15000};
    // Answers are a few kilobytes; this leaves room for long server lists and keeps decoding
    // on the GUI thread well under a second.
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    // `http` is the process's HTTP client (http_client::create()); it must not be null.
    explicit ApiClient(std::shared_ptr<QNetworkAccessManager> http,
                       std::chrono::milliseconds timeout = kRequestTimeout,
                       std::shared_ptr<const NetworkService> network = nullptr);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    std::chrono::milliseconds timeout() const { return timeout_; }
    const std::shared_ptr<QNetworkAccessManager>& http() const { return http_; }
    const std::shared_ptr<const NetworkService>& network() const { return network_; }

    QCoro::Task<ApiResponse> get(QUrl uri, HeaderMap headers);
    QCoro::Task<ApiResponse> post(QUrl uri, QByteArray body, HeaderMap headers);

    // The common path of get, post and the session store's own requests.
    QCoro::Task<ApiResponse> send(ApiRequest request);

    // "<METHOD> <uri without query or fragment>".
    static QString logLabelFor(const QByteArray& method, const QUrl& uri);

private:
    std::shared_ptr<QNetworkAccessManager> http_;
    std::shared_ptr<const NetworkService> network_;
    std::chrono::milliseconds timeout_;
};
