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
// answers key=value lines, among them "ip=" and an address; probe B is an address service
// that answers a bare address. Only the probes' own answers count: a redirect is never
// followed, and a page of another kind fails its probe.
class TunnelProbe {
public:
    struct Limits {
        // Connection and request: from the start until the request has been sent.
        std::chrono::milliseconds open{3000};
        std::chrono::milliseconds response{3000}; // then until the status line
        std::chrono::milliseconds body{3000};     // then until the whole body
        qint64 maxBody = 64 * 1024;               // a longer answer fails the probe
    };

    // What one GET came back with.
    struct Reply {
        int status = 0;         // 0: no answer (failure, time-out, body over the limit)
        QByteArray contentType; // as the answer names it
        QByteArray body;        // of a 200 answer
        QUrl redirectTarget;    // of a 3xx answer, resolved against the request; http(s) only
    };

    struct Result {
        bool passed = false;
        // Set when the check failed on what a captive portal answers rather than the probes:
        // a redirect, or an HTML page where the trace was expected. `portalUrl` is the
        // redirect's target, or the probe's own address, which shows the portal's page in a
        // browser.
        bool captivePortal = false;
        QUrl portalUrl;
    };

    // `http` is the process's HTTP client; the probe addresses default to the deployment
    // settings.
    TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, Limits limits);
    TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, QUrl traceUrl, QUrl ipUrl,
                Limits limits);

    // Both probes side by side; passes when either passes. Never fails.
    QCoro::Task<Result> check() const;
    // check().passed
    QCoro::Task<bool> checkVpnInternet() const;

    // A GET with "cache-control: no-cache" on a connection of its own, closed afterwards,
    // whose redirect is not followed.
    static QCoro::Task<Reply> exchange(std::shared_ptr<QNetworkAccessManager> http, QUrl url,
                                       Limits limits);
    // The body of a 200 answer to exchange(); nullopt for any other outcome.
    static QCoro::Task<std::optional<QByteArray>> fetch(std::shared_ptr<QNetworkAccessManager> http,
                                                        QUrl url, Limits limits);

private:
    std::shared_ptr<QNetworkAccessManager> http_;
    QUrl traceUrl_;
    QUrl ipUrl_;
    Limits limits_;
};
