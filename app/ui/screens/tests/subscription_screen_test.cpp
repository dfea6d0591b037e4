// The subscription screen over the reference backend and a scripted one: a purchase from the
// account page through the checkout page to the active plan, the checks that give up, and
// every failure's sentence.
#include "testing/checkout_browser.h"
#include "testing/offscreen_render.h"
#include "testing/reference_backend.h"
#include "testing/scripted_accounts.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"
#include "testing/user_pages_installation.h"
#include "ui/screens/subscription_screen_controller.h"
#include "utils/iso_date_time.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

// Every wait below ends long before this on an idle machine; a loaded one still passes.
constexpr int kLimitMs = 60000;

// Shown for failures that bring no sentence of their own, such as a 500 answer with body "{}" in
// checkoutFailures and checksGiveUp.
const QString kSomethingWentWrong =
    QStringLiteral("Something went wrong. Please wait and try again.");

// The subscription screen over a stand-in home page, as the window opens it.
struct SubscriptionView {
    // Opens the given page inside the page host at 480×800 on the installation's engine, so it
    // sees the installation's signed-in user; the subscription screen unless told otherwise.
    SubscriptionView(UserPagesInstallation& app, QUrl page = kSubscriptionScreenUrl)
        : view(app.engine(), pageHostUrl(), {480, 800}, {{"page", page}}) {}

    QQuickWindow& window() const { return view.window(); }
    // The host's root item is its navigation stack; currentItem, depth and busy are read from it
    // as properties.
    QQuickItem* navigation() const { return qobject_cast<QQuickItem*>(view.root()); }
    QQuickItem* currentPage() const {
        return navigation()->property("currentItem").value<QQuickItem*>();
    }
    int depth() const { return navigation()->property("depth").toInt(); }
    // The controller is a child of the subscriptionScreen item, so this returns null before that
    // screen is pushed or after it has been left.
    SubscriptionScreenController* controller() const {
        QQuickItem* screen = findItem(window(), QStringLiteral("subscriptionScreen"));
        return screen ? screen->findChild<SubscriptionScreenController*>() : nullptr;
    }
    // Every card has a button named planButton; looking inside card index is what tells them
    // apart.
    QQuickItem& planButton(int index) const {
        QQuickItem& card = requireItem(window(), QStringLiteral("planCard%1").arg(index));
        return requireItem(window(), QStringLiteral("planButton"), &card);
    }
    // pageMessage reads the page's own snack bars; windowMessage reads the window's, which remain
    // after the page has closed.
    QString pageMessage() const {
        return requireItem(window(), QStringLiteral("pageSnackBars"))
            .property("shownText")
            .toString();
    }
    QString windowMessage() const {
        return window().property("snackBars").value<QObject*>()->property("shownText").toString();
    }

    OffscreenView view;
};

// The plans are on screen and the page has come to rest: no push still sliding it in, and
// the list faded in fully (until its fade starts it is hidden, and takes no clicks).
bool plansShown(const SubscriptionView& screen) {
    // A busy stack means a push is still moving; a missing or loading controller means the plans
    // have not arrived.
    if (screen.navigation()->property("busy").toBool() || !screen.controller() ||
        screen.controller()->loading())
        return false;
    QQuickItem* list = findItem(screen.window(), QStringLiteral("planList"));
    // Opacity exactly 1.0 marks the end of the fade, and a planCard0 inside the list shows at
    // least one card was built.
    return list && list->isVisible() && list->opacity() == 1.0 &&
           findItem(screen.window(), QStringLiteral("planCard0"), list);
}

} // namespace

// Each slot builds its own backend or scripted server and installation; only the environment is
// shared.
class SubscriptionScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpUiTestEnvironment(); }

    // From the account page's button through the checkout page in the browser to the active
    // plan. The administrator buys while another plan runs: the account reads active before
    // the payment, and the screen must go on waiting until the payment is made.
    void purchaseEndToEnd_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("plan");
        QTest::newRow("free user buys the monthly plan")
            << ReferenceBackend::kUserEmail << ReferenceBackend::kUserPassword << 1
            << "Premium Monthly";
        QTest::newRow("monthly subscriber buys the yearly plan")
            << ReferenceBackend::kAdminEmail << ReferenceBackend::kAdminPassword << 2
            << "Premium Yearly";
    }

    void purchaseEndToEnd() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, card);
        QFETCH(QString, plan);
        // A fresh backend per row keeps one row's purchase from changing the next row's account.
        ReferenceBackend backend;
        UserPagesInstallation app(backend.baseUrl());
        app.signIn(email, password);
        CheckoutBrowser browser;
        SubscriptionView screen(app, kAccountPageUrl);
        QQuickWindow& window = screen.window();

        QQuickItem& upgrade = requireItem(window, QStringLiteral("upgradeButton"));
        QTRY_VERIFY_WITH_TIMEOUT(upgrade.isEnabled(), kLimitMs);
        click(upgrade);
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);
        SubscriptionScreenController& controller = *screen.controller();
        // A 100 ms period with 1000 checks gives about 100 seconds, so the screen waits for the
        // payment rather than giving up.
        controller.setTiming({.pollPeriod = 100ms, .maxChecks = 1000});
        // Checkout addresses go to the test browser, which records them.
        controller.setUrlOpener(browser.opener());
        QCOMPARE(screen.planButton(card).property("text").toString(), QStringLiteral("Upgrade"));

        click(screen.planButton(card));
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened().size(), 1, kLimitMs);
        QVERIFY(controller.checkoutBusy());
        // Every other plan waits until this checkout has ended.
        QVERIFY(!screen.planButton(card == 1 ? 2 : 0).isEnabled());
        // A second press during the checkout opens nothing.
        controller.startCheckout(controller.checkoutPriceId());
        // Three checks pass while the admin's account already reads active for the old plan, which
        // the screen must not take for the payment.
        QTRY_VERIFY_WITH_TIMEOUT(controller.pollCount() >= 3, kLimitMs);
        QCOMPARE(browser.opened().size(), 1);
        QVERIFY(controller.checkoutBusy());
        QCOMPARE(screen.currentPage()->objectName(), QStringLiteral("subscriptionScreen"));

        // Presses pay on the opened checkout page and returns the text of the page it lands on.
        const QString landed = browser.press(browser.opened().first(), QStringLiteral("pay"));
        QVERIFY2(landed.contains(QStringLiteral("Payment successful")), qPrintable(landed));

        // The screen closes over the page that opened it and says why.
        QTRY_COMPARE_WITH_TIMEOUT(screen.currentPage()->objectName(), QStringLiteral("accountPage"),
                                  kLimitMs);
        // Read from the window, since the page that showed the plans is gone.
        QCOMPARE(screen.windowMessage(), QStringLiteral("Subscription activated!"));
        QVERIFY(app.auth().user());
        QCOMPARE(app.auth().user()->subscription, QStringLiteral("active"));
        // The plan row updates once the account is read again, hence the retry.
        QTRY_COMPARE_WITH_TIMEOUT(textOf(window, QStringLiteral("value"),
                                         &requireItem(window, QStringLiteral("planRow"))),
                                  plan, kLimitMs);
        QCOMPARE(textOf(window, QStringLiteral("planChip")), plan);
    }

    // The plans come from the reference backend in its order, the signed-in user's marked.
    void plansOfTheSignedInUser() {
        ReferenceBackend backend;
        UserPagesInstallation app(backend.baseUrl());
        // The admin holds the monthly plan, card 1.
        app.signIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword);
        SubscriptionView screen(app);
        QQuickWindow& window = screen.window();
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);

        const QStringList names = {"Free", "Premium Monthly", "Premium Yearly"};
        const QStringList prices = {"Free", "$9.99 / month", "$99.99 / year"};
        const QStringList buttons = {"Current", "Current Plan", "Upgrade"};
        for (int index = 0; index < names.size(); ++index) {
            QQuickItem& card = requireItem(window, QStringLiteral("planCard%1").arg(index));
            QCOMPARE(textOf(window, QStringLiteral("planName"), &card), names[index]);
            QCOMPARE(textOf(window, QStringLiteral("planPrice"), &card), prices[index]);
            QCOMPARE(screen.planButton(index).property("text").toString(), buttons[index]);
            // Only the held plan's button, index 1, is disabled, and only its card shows an end
            // date.
            QCOMPARE(screen.planButton(index).isEnabled(), index != 1);
            QCOMPARE(requireItem(window, QStringLiteral("planActiveUntil"), &card).isVisible(),
                     index == 1);
        }
        // The end date must be present and parse, and lie more than 27 days ahead, before the
        // shown date is compared.
        const QDateTime ends = *parseIsoDateTime(*app.auth().user()->subscriptionEndsAt);
        QVERIFY(ends > QDateTime::currentDateTime().addDays(27));
        // The card shows the end as the ISO date of its local time.
        QCOMPARE(textOf(window, QStringLiteral("planActiveUntilText"),
                        &requireItem(window, QStringLiteral("planCard1"))),
                 QStringLiteral("Active until: ") +
                     ends.toLocalTime().date().toString(Qt::ISODate));
    }

    void signedOutUsersAreSentToSignIn() {
        ReferenceBackend backend;
        UserPagesInstallation app(backend.baseUrl());
        SubscriptionView screen(app);
        QQuickItem& signedOut = requireItem(screen.window(), QStringLiteral("signedOutView"));
        QVERIFY(signedOut.isVisible());
        QCOMPARE(textOf(screen.window(), QStringLiteral("statusText"), &signedOut),
                 QStringLiteral("You need to log in first to view or upgrade your subscription."));
        QCOMPARE(textOf(screen.window(), QStringLiteral("statusAction"), &signedOut),
                 QStringLiteral("Go to Sign In"));
        // Loading still finishes without a session, and the plan list stays hidden.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.controller()->loading(), kLimitMs);
        QVERIFY(!requireItem(screen.window(), QStringLiteral("planList")).isVisible());

        // Whatever reaches the controller without a session starts nothing.
        CheckoutBrowser browser;
        screen.controller()->setUrlOpener(browser.opener());
        QSignalSpy messages(screen.controller(), &SubscriptionScreenController::message);
        // Called directly, since no button is reachable; exactly one message must come back.
        screen.controller()->startCheckout(QStringLiteral("price_premium_monthly"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Not authenticated"));
        QVERIFY(!screen.controller()->checkoutBusy());
        QVERIFY(browser.opened().isEmpty());
    }

    // Each way a checkout fails to start ends in its sentence, and every plan can be chosen
    // again. Only web addresses go to the browser.
    void checkoutFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("browserStarts");
        QTest::addColumn<QString>("sentence");
        // Plain literals: moc takes "//" in a raw string for a comment.
        const QByteArray page("{\"url\":\" https://checkout.zuvo.test/cs_1 \"}");
        QTest::newRow("refused with a sentence")
            << 422 << QByteArray(R"({"message":"The selected price id is invalid."})") << true
            << "The selected price id is invalid.";
        // A 500 answer without a message falls back to the generic sentence.
        QTest::newRow("server failure") << 500 << QByteArray("{}") << true << kSomethingWentWrong;
        QTest::newRow("no url") << 200 << QByteArray(R"({"id":"cs_1"})") << true
                                << "No checkout url returned";
        // A url of only blanks counts as no url.
        QTest::newRow("blank url")
            << 200 << QByteArray(R"({"url":"  "})") << true << "No checkout url returned";
        QTest::newRow("browser does not start")
            << 200 << page << false << "Could not launch checkout URL";
        // These three rows have a working browser; the address is refused before it, so nothing is
        // opened.
        QTest::newRow("a local file") << 200 << QByteArray("{\"url\":\"file:///etc/passwd\"}")
                                      << true << "Could not launch checkout URL";
        QTest::newRow("a script") << 200 << QByteArray("{\"url\":\"javascript:alert(1)\"}") << true
                                  << "Could not launch checkout URL";
        QTest::newRow("no host") << 200 << QByteArray("{\"url\":\"https:///checkout\"}") << true
                                 << "Could not launch checkout URL";
    }

    void checkoutFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, browserStarts);
        QFETCH(QString, sentence);
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        // always() answers every matching request the same way.
        server.always("GET", "/api/plans", ScriptedResponse::json(200, kScriptedPlans));
        server.always("POST", "/api/stripe/checkout", ScriptedResponse::json(status, answer));
        signInScripted(server, app, kScriptedFreeUser);
        CheckoutBrowser browser;
        browser.setBroken(!browserStarts);
        SubscriptionView screen(app);
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);
        screen.controller()->setUrlOpener(browser.opener());

        click(screen.planButton(1));
        // Exactly one checkout request is made per press.
        QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", "/api/stripe/checkout"), 1, kLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen.pageMessage(), sentence, kLimitMs);
        QVERIFY(!screen.controller()->checkoutBusy());
        QVERIFY(screen.planButton(1).isEnabled());
        QVERIFY(screen.planButton(2).isEnabled());
        QVERIFY(browser.opened().isEmpty());
        // No account check is made: a checkout that failed to start begins no waiting.
        QCOMPARE(server.count("GET", "/api/me"), 0);
    }

    // A payment that is not confirmed within the checks ends the wait without a word; the
    // first check's failure is said once.
    void checksGiveUp_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QStringList>("sentences");
        // The account stays free through all the checks, so the wait ends silently.
        QTest::newRow("never paid") << 200 << kScriptedFreeUser << QStringList();
        // All four checks fail, yet the sentence is said once.
        QTest::newRow("account unavailable")
            << 500 << QByteArray("{}") << QStringList{kSomethingWentWrong};
    }

    void checksGiveUp() {
        QFETCH(int, status);
        QFETCH(QByteArray, account);
        QFETCH(QStringList, sentences);
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        server.always("GET", "/api/plans", ScriptedResponse::json(200, kScriptedPlans));
        // The checkout address points back at the scripted server, so it is a web address with a
        // host.
        const QByteArray checkout =
            "{\"url\":\"" + server.baseUrl().toEncoded() + "/checkout/cs_1\"}";
        server.always("POST", "/api/stripe/checkout", ScriptedResponse::json(200, checkout));
        server.always("GET", "/api/me", ScriptedResponse::json(status, account));
        signInScripted(server, app, kScriptedFreeUser);
        CheckoutBrowser browser;
        SubscriptionView screen(app);
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);
        SubscriptionScreenController& controller = *screen.controller();
        // Four checks 20 ms apart end the wait quickly.
        controller.setTiming({.pollPeriod = 20ms, .maxChecks = 4});
        controller.setUrlOpener(browser.opener());
        QSignalSpy messages(&controller, &SubscriptionScreenController::message);

        click(screen.planButton(2));
        // Waiting for busy first keeps the next wait from passing before the checkout has begun.
        QTRY_VERIFY_WITH_TIMEOUT(controller.checkoutBusy(), kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.checkoutBusy(), kLimitMs);
        QCOMPARE(browser.opened().size(), 1);
        // One account request per check: exactly maxChecks.
        QCOMPARE(server.count("GET", "/api/me"), 4);
        QVERIFY(!controller.polling());
        QVERIFY(screen.planButton(2).isEnabled());
        QStringList said;
        for (const QList<QVariant>& message : messages)
            said.append(message.first().toString());
        QCOMPARE(said, sentences);
        QCOMPARE(screen.currentPage()->objectName(), QStringLiteral("subscriptionScreen"));
    }

    void plansThatFailToLoadCanBeTriedAgain() {
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        // The first plans request gets a 404 with a message and the second gets the plans; the
        // count of 2 at the end confirms each was used once.
        server.on("GET", "/api/plans",
                  ScriptedResponse::json(404, R"({"message":"Plans are resting."})"));
        server.on("GET", "/api/plans", ScriptedResponse::json(200, kScriptedPlans));
        signInScripted(server, app, kScriptedFreeUser);
        SubscriptionView screen(app);
        QQuickWindow& window = screen.window();

        QQuickItem& error = requireItem(window, QStringLiteral("plansError"));
        QTRY_VERIFY_WITH_TIMEOUT(error.isVisible(), kLimitMs);
        // The backend's message shows both in the error view and in the page's snack bar.
        QCOMPARE(textOf(window, QStringLiteral("statusText"), &error),
                 QStringLiteral("Plans are resting."));
        QCOMPARE(screen.pageMessage(), QStringLiteral("Plans are resting."));
        QQuickItem& retry = requireItem(window, QStringLiteral("statusAction"), &error);
        QCOMPARE(retry.property("text").toString(), QStringLiteral("Try again"));

        click(retry);
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!error.isVisible(), kLimitMs);
        QCOMPARE(server.count("GET", "/api/plans"), 2);
    }

    // Leaving the screen ends the checks.
    void leavingEndsTheChecks() {
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        server.always("GET", "/api/plans", ScriptedResponse::json(200, kScriptedPlans));
        const QByteArray checkout =
            "{\"url\":\"" + server.baseUrl().toEncoded() + "/checkout/cs_1\"}";
        server.always("POST", "/api/stripe/checkout", ScriptedResponse::json(200, checkout));
        server.always("GET", "/api/me", ScriptedResponse::json(200, kScriptedFreeUser));
        signInScripted(server, app, kScriptedFreeUser);
        CheckoutBrowser browser;
        SubscriptionView screen(app);
        QTRY_VERIFY_WITH_TIMEOUT(plansShown(screen), kLimitMs);
        // With 1000 checks only leaving the screen can end them.
        screen.controller()->setTiming({.pollPeriod = 20ms, .maxChecks = 1000});
        screen.controller()->setUrlOpener(browser.opener());
        click(screen.planButton(1));
        // At least two checks have run before leaving.
        QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/api/me") >= 2, kLimitMs);

        click(requireItem(screen.window(), QStringLiteral("appBarNavigation")));
        QTRY_COMPARE_WITH_TIMEOUT(screen.depth(), 1, kLimitMs);
        // The screen item, and with it the controller, must be gone.
        QTRY_VERIFY_WITH_TIMEOUT(!findItem(screen.window(), QStringLiteral("subscriptionScreen")),
                                 kLimitMs);
        const qsizetype checks = server.count("GET", "/api/me");
        QTest::qWait(200);
        // 200 ms is ten periods; at most one more check, already under way when the screen closed,
        // may arrive.
        QVERIFY(server.count("GET", "/api/me") <= checks + 1);
    }
};

QTEST_MAIN(SubscriptionScreenTest)
#include "subscription_screen_test.moc"
