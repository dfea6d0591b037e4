/*
 * Plays the browser in checkout tests. opener gives screens a callable that records each address
 * unless the browser is broken. press loads a checkout page, finds the form whose action ends in
 * the button name and posts to it. fetch runs each request to completion on a nested event loop
 * and turns any network error into an exception.
 */
#include "testing/checkout_browser.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace zuvo::test {
namespace {

constexpr int kPageLimitMs = 30000;

} // namespace

std::function<bool(const QUrl&)> CheckoutBrowser::opener() {
    // Captures this, so the browser must outlive every opener it hands out.
    return [this](const QUrl& url) {
        if (broken_)
            return false;
        opened_.append(url);
        return true;
    };
}

QString CheckoutBrowser::press(const QUrl& checkoutPage, const QString& button) {
    const QString page =
        QString::fromUtf8(fetch(QNetworkAccessManager::GetOperation, checkoutPage));
    // <form method="post" action="/checkout/cs_.../pay">
    const QRegularExpression form(QStringLiteral(R"re(action="([^"]*/)re") +
                                  QRegularExpression::escape(button) + QStringLiteral(R"re()")re"));
    // For button "pay" and action="/checkout/cs_1/pay", group 1 is "/checkout/cs_1/pay".
    const QRegularExpressionMatch match = form.match(page);
    if (!match.hasMatch())
        throw std::runtime_error("the checkout page has no " + button.toStdString() +
                                 " button: " + page.toStdString());
    // The action is relative and resolves against the page's address; the POST carries an empty
    // body.
    return QString::fromUtf8(fetch(QNetworkAccessManager::PostOperation,
                                   checkoutPage.resolved(QUrl(match.captured(1)))));
}

QByteArray CheckoutBrowser::fetch(QNetworkAccessManager::Operation operation, const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed unless they go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kPageLimitMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    // The reply goes through deleteLater on every path, including the throws below.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        operation == QNetworkAccessManager::PostOperation ? network_.post(request, QByteArray())
                                                          : network_.get(request),
        [](QNetworkReply* r) { r->deleteLater(); });
    // A reply that has already finished would never emit finished again, so waiting on it would
    // hang.
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A transfer that takes longer than kPageLimitMs ends here as an error.
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("the browser could not load " + url.toString().toStdString() +
                                 ": " + reply->errorString().toStdString());
    return reply->readAll();
}

} // namespace zuvo::test
