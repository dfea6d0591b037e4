/*
 * Creates the shared HTTP client with a cookie jar that stores nothing. A custom deleter schedules
 * deletion on the event loop instead of deleting at once.
 */
#include "services/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

namespace {

class KeepNoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Returning false reports that no cookie was stored, and the jar stays empty.
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

std::shared_ptr<QNetworkAccessManager> http_client::create() {
    auto* http = new QNetworkAccessManager;
    // Parented to the client, so the jar is destroyed with it.
    http->setCookieJar(new KeepNoCookies(http));
    return std::shared_ptr<QNetworkAccessManager>(http, DeleteLater{});
}
