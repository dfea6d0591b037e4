#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace zuvo::test {

// The user's web browser, as far as a checkout goes: it takes the web addresses the app opens
// (through the opener a screen is given, so no real browser starts) and presses the buttons of
// the reference backend's checkout page.
class CheckoutBrowser : public QObject {
    Q_OBJECT

public:
    // What a screen opens pages with; records each address and answers whether it opened.
    std::function<bool(const QUrl&)> opener();
    // A browser that cannot start: every open fails.
    void setBroken(bool broken) { broken_ = broken; }

    const QList<QUrl>& opened() const { return opened_; }

    // Loads the checkout page, submits its form for `button` ("pay" or "cancel") and follows
    // the redirect; returns the page it ends on. Throws when a step fails.
    QString press(const QUrl& checkoutPage, const QString& button);

private:
    QByteArray fetch(QNetworkAccessManager::Operation operation, const QUrl& url);

    QNetworkAccessManager network_;
    QList<QUrl> opened_;
    bool broken_ = false;
};

} // namespace zuvo::test
