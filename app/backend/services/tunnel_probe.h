#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// Tells whether traffic really flows through the tunnel: two public web probes fetched at the
// same time (they travel through the tunnel while it is up). Probe A is a trace page that
// answers key=value lines and must hold "ip="; probe B is an address service whose answer
// must not be blank.
class TunnelProbe {
public:
    struct Limits {
        // Connection and request: from the start until the request has been sent.
        std::chrono::milliseconds open{3000};
        std::chrono::milliseconds response{3000}; // then until the status line
        std::chrono::milliseconds body{3000};     // then until the whole body
        qint64 maxBody = 64 * 1024;               // a longer answer fails the probe
    };

    // `http` is the process's HTTP client; the probe addresses default to the deployment
    // settings.
    TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, Limits limits);
    TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, QUrl traceUrl, QUrl ipUrl,
                Limits limits);

    // True when either probe succeeds; never fails.
    QCoro::Task<bool> checkVpnInternet() const;

    // The body of a 200 answer to a GET with "cache-control: no-cache" on a connection of its
    // own, closed afterwards; nullopt on any failure, another status, a time-out or a body
    // over the limit.
    static QCoro::Task<std::optional<QByteArray>> fetch(std::shared_ptr<QNetworkAccessManager> http,
                                                        QUrl url, Limits limits);

private:
    std::shared_ptr<QNetworkAccessManager> http_;
    QUrl traceUrl_;
    QUrl ipUrl_;
    Limits limits_;
};
