#include "services/tunnel_probe.h"

#include "services/app_settings.h"

#include <QCoroSignal>
#include <QHostAddress>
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
        // Only the probe's own answer counts: where a redirect leads proves nothing.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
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
    void done(TunnelProbe::Reply reply);

private:
    int status() const {
        return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // The status and headers of an answer whose body is not wanted.
    TunnelProbe::Reply headersOnly() const {
        TunnelProbe::Reply reply;
        reply.status = status();
        reply.contentType = reply_->rawHeader("Content-Type");
        if (reply.status >= 300 && reply.status < 400) {
            // The network's word, opened in a browser later: a web page or nothing.
            const QUrl target = reply_->url().resolved(
                QUrl::fromEncoded(reply_->rawHeader("Location"), QUrl::StrictMode));
            if (target.isValid() && (target.scheme() == QLatin1String("http") ||
                                     target.scheme() == QLatin1String("https")))
                reply.redirectTarget = target;
        }
        return reply;
    }

    void onHeaders() {
        if (status() == 0)
            return; // not yet
        if (status() != 200)
            return finish(headersOnly());
        phase_.start(limits_.body);
    }

    void onProgress(qint64 received, qint64 total) {
        if (received > limits_.maxBody || total > limits_.maxBody)
            fail();
    }

    void onFinished() {
        if (finished_)
            return;
        if (status() != 0 && status() != 200)
            return finish(headersOnly());
        if (reply_->error() != QNetworkReply::NoError || status() != 200)
            return fail();
        TunnelProbe::Reply reply = headersOnly();
        reply.body = reply_->read(limits_.maxBody + 1);
        if (reply.body.size() > limits_.maxBody)
            return fail();
        finish(std::move(reply));
    }

    void fail() { finish({}); }

    void finish(TunnelProbe::Reply reply) {
        if (finished_)
            return;
        finished_ = true;
        phase_.stop();
        emit done(std::move(reply));
    }

    TunnelProbe::Limits limits_;
    QNetworkReply* reply_ = nullptr;
    QTimer phase_;
    bool finished_ = false;
};

bool isAddress(const QByteArray& text) {
    QHostAddress address;
    return !text.isEmpty() && address.setAddress(QString::fromLatin1(text));
}

// key=value lines, keys of lower-case letters, digits and '_', one of them "ip" with an
// address: nothing but the trace answers like this.
bool looksLikeTrace(const QByteArray& body) {
    bool hasAddress = false;
    for (const QByteArray& raw : body.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            return false;
        const QByteArray key = line.left(equals);
        for (const char c : key) {
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        if (key == "ip")
            hasAddress = isAddress(line.mid(equals + 1).trimmed());
    }
    return hasAddress;
}

bool isBareAddress(const QByteArray& body) {
    return isAddress(body.trimmed());
}

bool looksLikeHtml(const TunnelProbe::Reply& reply) {
    return reply.contentType.trimmed().toLower().startsWith("text/html") ||
           reply.body.trimmed().startsWith('<');
}

// 511 is the status a portal that says what it is answers with.
constexpr int kNetworkAuthenticationRequired = 511;

// One probe's verdict on its reply; `ownAnswer` tells the probe's own body from any other.
TunnelProbe::Result verdict(const TunnelProbe::Reply& reply, const QUrl& url,
                            bool (*ownAnswer)(const QByteArray&)) {
    TunnelProbe::Result result;
    if (reply.status == 200 && ownAnswer(reply.body)) {
        result.passed = true;
    } else if (reply.status >= 300 && reply.status < 400) {
        result.captivePortal = true;
        result.portalUrl = reply.redirectTarget.isEmpty() ? url : reply.redirectTarget;
    } else if (reply.status == kNetworkAuthenticationRequired ||
               (reply.status == 200 && looksLikeHtml(reply))) {
        result.captivePortal = true;
        result.portalUrl = url;
    }
    return result;
}

} // namespace

TunnelProbe::TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, Limits limits)
    : TunnelProbe(std::move(http), QUrl(AppSettings::instance().traceUrl),
                  QUrl(AppSettings::instance().ipUrl), limits) {}

TunnelProbe::TunnelProbe(std::shared_ptr<QNetworkAccessManager> http, QUrl traceUrl, QUrl ipUrl,
                         Limits limits)
    : http_(std::move(http)), traceUrl_(std::move(traceUrl)), ipUrl_(std::move(ipUrl)),
      limits_(limits) {}

QCoro::Task<TunnelProbe::Result> TunnelProbe::check() const {
    // Both start here and run side by side.
    auto traceExchange = exchange(http_, traceUrl_, limits_);
    auto addressExchange = exchange(http_, ipUrl_, limits_);
    const Reply traceReply = co_await traceExchange;
    const Reply addressReply = co_await addressExchange;
    const Result trace = verdict(traceReply, traceUrl_, &looksLikeTrace);
    const Result address = verdict(addressReply, ipUrl_, &isBareAddress);
    if (trace.passed || address.passed)
        co_return Result{true, false, {}};
    co_return trace.captivePortal ? trace : address;
}

QCoro::Task<bool> TunnelProbe::checkVpnInternet() const {
    auto probe = check();
    const Result result = co_await probe;
    co_return result.passed;
}

QCoro::Task<TunnelProbe::Reply> TunnelProbe::exchange(std::shared_ptr<QNetworkAccessManager> http,
                                                      QUrl url, Limits limits) {
    try {
        if (!http)
            co_return Reply{};
        // Deleted later: `done` resumes this coroutine from inside the exchange's own handler.
        const std::unique_ptr<ProbeExchange, DeleteLater> exchange(
            new ProbeExchange(*http, url, limits));
        // The exchange's own phase limits always end it.
        const auto reply = co_await qCoro(exchange.get(), &ProbeExchange::done);
        co_return reply;
    } catch (...) {
        co_return Reply{};
    }
}

QCoro::Task<std::optional<QByteArray>>
TunnelProbe::fetch(std::shared_ptr<QNetworkAccessManager> http, QUrl url, Limits limits) {
    auto probe = exchange(std::move(http), std::move(url), limits);
    const Reply reply = co_await probe;
    if (reply.status != 200)
        co_return std::nullopt;
    co_return reply.body;
}

#include "tunnel_probe.moc"
