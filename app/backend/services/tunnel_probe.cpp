#include "services/tunnel_probe.h"

#include "services/app_settings.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// One GET, walked through its phases with a limit on each; ends with exactly one `done`.
class ProbeExchange : public QObject {
    Q_OBJECT

public:
    ProbeExchange(QNetworkAccessManager& http, const QUrl& url, const TunnelProbe::Limits& limits)
        : limits_(limits) {
        phase_.setSingleShot(true);
        connect(&phase_, &QTimer::timeout, this, [this] { fail(); });

        QNetworkRequest request(url);
        request.setRawHeader("cache-control", "no-cache");
        // Nothing of a probe is kept for the next one: HTTP/1.1 and no kept-alive connection,
        // so every probe opens its own connection, through the tunnel as it is now.
        request.setRawHeader("Connection", "close");
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        reply_ = http.get(request);
        connect(reply_, &QNetworkReply::requestSent, this,
                [this] { phase_.start(limits_.response); });
        connect(reply_, &QNetworkReply::metaDataChanged, this, &ProbeExchange::onHeaders);
        connect(reply_, &QNetworkReply::downloadProgress, this, &ProbeExchange::onProgress);
        connect(reply_, &QNetworkReply::finished, this, &ProbeExchange::onFinished);
        phase_.start(limits_.open);
    }

    ~ProbeExchange() override {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
            delete reply_;
        }
    }

signals:
    void done(std::optional<QByteArray> body);

private:
    int status() const {
        return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void onHeaders() {
        const int code = status();
        if (code >= 300 && code < 400)
            return; // the client follows it; the next answer's headers decide
        if (code != 200)
            return fail();
        phase_.start(limits_.body);
    }

    void onProgress(qint64 received, qint64 total) {
        if (received > limits_.maxBody || total > limits_.maxBody)
            fail();
    }

    void onFinished() {
        if (finished_)
            return;
        if (reply_->error() != QNetworkReply::NoError || status() != 200)
            return fail();
        finish(reply_->read(limits_.maxBody + 1));
    }

    void fail() { finish(std::nullopt); }

    void finish(std::optional<QByteArray> body) {
        if (finished_)
            return;
        finished_ = true;
        phase_.stop();
        if (body && body->size() > limits_.maxBody)
            body.reset();
        emit done(std::move(body));
    }

    TunnelProbe::Limits limits_;
    QNetworkReply* reply_ = nullptr;
    QTimer phase_;
    bool finished_ = false;
};

QCoro::Task<bool> probeTrace(std::shared_ptr<QNetworkAccessManager> http, QUrl url,
                             TunnelProbe::Limits limits) {
    auto fetch = TunnelProbe::fetch(std::move(http), std::move(url), limits);
    const std::optional<QByteArray> body = co_await fetch;
    co_return body && body->contains("ip=");
}

QCoro::Task<bool> probeAddress(std::shared_ptr<QNetworkAccessManager> http, QUrl url,
                               TunnelProbe::Limits limits) {
    auto fetch = TunnelProbe::fetch(std::move(http), std::move(url), limits);
    const std::optional<QByteArray> body = co_await fetch;
    co_return body && !body->trimmed().isEmpty();
}

} // namespace

TunnelProbe::TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, Limits limits)
    : TunnelProbe(std::move(http), QUrl(AppSettings::instance().traceUrl),
                  QUrl(AppSettings::instance().ipUrl), limits) {}

TunnelProbe::TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, QUrl traceUrl, QUrl ipUrl,
                         Limits limits)
    : http_(std::move(http)), traceUrl_(std::move(traceUrl)), ipUrl_(std::move(ipUrl)),
      limits_(limits) {}

QCoro::Task<bool> TunnelProbe::checkVpnInternet() const {
    // Both start here and run side by side.
    auto trace = probeTrace(http_, traceUrl_, limits_);
    auto address = probeAddress(http_, ipUrl_, limits_);
    const bool traceOk = co_await trace;
    const bool addressOk = co_await address;
    co_return traceOk || addressOk;
}

QCoro::Task<std::optional<QByteArray>>
TunnelProbe::fetch(std::shared_ptr<QNetworkAccessManager> http, QUrl url, Limits limits) {
    try {
        if (!http)
            co_return std::nullopt;
        // Deleted later: `done` resumes this coroutine from inside the exchange's own handler.
        const std::unique_ptr<ProbeExchange, DeleteLater> exchange(
            new ProbeExchange(*http, url, limits));
        // The exchange's own phase limits always end it.
        const auto body = co_await qCoro(exchange.get(), &ProbeExchange::done);
        co_return body;
    } catch (...) {
        co_return std::nullopt;
    }
}

#include "tunnel_probe.moc"
