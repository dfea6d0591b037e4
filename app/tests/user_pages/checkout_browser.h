#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace zuvo::test {

// The user's web browser, as far as a checkout goes: it receives the web addresses the app
// opens (it is the desktop's handler for http and https while it lives, so no real browser
// starts) and presses the buttons of the reference backend's checkout page.
class CheckoutBrowser : public QObject {
    Q_OBJECT

public:
    CheckoutBrowser();
    ~CheckoutBrowser() override;

    const QList<QUrl>& opened() const { return opened_; }

    // Loads the checkout page, submits its form for `button` ("pay" or "cancel") and follows
    // the redirect; returns the page it ends on. Throws when a step fails.
    QString press(const QUrl& checkoutPage, const QString& button);

public slots:
    void open(const QUrl& url);

private:
    QByteArray fetch(QNetworkAccessManager::Operation operation, const QUrl& url);

    QNetworkAccessManager network_;
    QList<QUrl> opened_;
};

} // namespace zuvo::test
