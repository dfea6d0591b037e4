// Renders every state of the subscription screen and the account page in the light and the
// dark theme and in Arabic to <build>/screenshots/<page>_<state>_<variant>.png for review,
// over a scripted backend so the figures and dates are the same on every run.
#include "l10n/app_localizations.h"
#include "testing/checkout_browser.h"
#include "testing/offscreen_render.h"
#include "testing/scripted_accounts.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"
#include "testing/user_pages_installation.h"
#include "theme/theme_controller.h"
#include "ui/account/account_page_controller.h"
#include "ui/screens/subscription_screen_controller.h"

#include <QHash>
#include <QQuickItem>
#include <QTest>

using namespace zuvo::test;
using namespace std::chrono_literals;
using Mode = ThemeController::ThemeMode;

namespace {

// Upper bound for each settling wait of a row.
constexpr int kLimitMs = 60000;

// Two history entries with fixed dates, figures and currency so every picture is the same: the
// newest an active paid plan, the older an expired free one with a traffic limit.
const QByteArray kHistory = R"({"data":[
{"id":31,"user_id":12,"plan_id":2,"plan_name":"Premium Monthly","subscription":"active",
 "started_at":"2026-02-05T08:03:00Z","ends_at":"2030-06-30T08:03:00Z","price_cents":999,
 "currency":"usd","traffic_limit":0,"payment_type":"stripe","notes":"Renewed by card"},
{"id":30,"user_id":12,"plan_id":1,"plan_name":"Free","subscription":"expired",
 "started_at":"2025-11-02T17:45:00Z","ends_at":"2026-01-05T08:03:00Z","price_cents":0,
 "currency":"usd","traffic_limit":10737418240,"payment_type":"admin"}]})";

// A response that never comes keeps the page in its loading state for the grab.
ScriptedResponse silent() {
    ScriptedResponse response;
    response.neverAnswer = true;
    return response;
}

// Scripts the backend for a page in a state and signs in where the state has a user.
void script(TestHttpServer& server, UserPagesInstallation& app, const QString& state) {
    // In the loading state every answer built by answer() becomes silent; the failing scripts,
    // checkout and /api/me still answer.
    const bool loading = state == QLatin1String("loading");
    // The subscription page names its failure state error and the account page errors; both get
    // the same failing scripts.
    const bool failing = state == QLatin1String("error") || state == QLatin1String("errors");
    const auto answer = [&](int status, const QByteArray& body) {
        return loading ? silent() : ScriptedResponse::json(status, body);
    };
    server.always("GET", "/api/plans",
                  failing ? ScriptedResponse::json(503, "{}") : answer(200, kScriptedPlans));
    // On failure the usage answer has status 200 but a byte count with letters in it, so the page
    // must reject the body rather than the status.
    server.always("GET", "/api/user/usage-total",
                  failing ? ScriptedResponse::json(200, R"({"download_bytes":"12x"})")
                          : answer(200, R"({"download_bytes":3221227008,)"
                                        R"("upload_bytes":734003200,"devices_count":2})"));
    server.always("POST", "/api/device/usage",
                  answer(200, R"({"download_bytes":1610612736,"upload_bytes":367001600})"));
    // History fails with a 404 and a message, is an empty list for the empty state, and otherwise
    // holds kHistory.
    server.always("GET", "/api/account/subscription-history",
                  failing ? ScriptedResponse::json(404, R"({"message":"History is resting."})")
                  : state == QLatin1String("empty") ? answer(200, R"({"data":[]})")
                                                    : answer(200, kHistory));
    // The checkout URL points to the test server itself, e.g. <baseUrl>/checkout/cs_1, so the
    // opened page stays on it.
    const QByteArray checkout = "{\"url\":\"" + server.baseUrl().toEncoded() + "/checkout/cs_1\"}";
    server.always("POST", "/api/stripe/checkout", ScriptedResponse::json(200, checkout));
    server.always("GET", "/api/me", ScriptedResponse::json(200, kScriptedFreeUser));
    // The signed-out state scripts the backend but signs no one in.
    if (state == QLatin1String("signed_out"))
        return;
    // Only empty and checkout sign in the free user; loaded, plans, error(s) and loading sign in
    // the premium one.
    const bool free = state == QLatin1String("empty") || state == QLatin1String("checkout");
    signInScripted(server, app, free ? kScriptedFreeUser : kScriptedPremiumUser);
}

// For each page and state: the items its picture shows, and items it must not show.
std::pair<QStringList, QStringList> expectedIn(const QString& pageAndState) {
    // Keyed by page and state joined with an underscore: the first list must be visible and
    // settled, the second must not be visible.
    static const QHash<QString, std::pair<QStringList, QStringList>> expected{
        {"subscription_loading", {{"plansLoading"}, {"planList", "plansError"}}},
        {"subscription_plans",
         {{"planCard0", "planName", "planPrice", "planButton"}, {"plansLoading", "plansError"}}},
        {"subscription_checkout", {{"checkoutWaiting", "planCard0"}, {"plansError"}}},
        {"subscription_error", {{"plansError"}, {"planList", "plansLoading"}}},
        {"subscription_signed_out", {{"signedOutView"}, {"planList", "plansLoading"}}},
        {"account_loading", {{"accountUsageLoading", "historyLoading"}, {"historyEntry0"}}},
        {"account_loaded",
         {{"headerName", "nameRow", "accountDownload", "deviceDownload", "planRow"},
          {"accountUsageError", "historyError", "historyEmpty"}}},
        {"account_empty", {{"nameRow", "historyEmpty"}, {"historyEntry0", "historyError"}}},
        {"account_errors",
         {{"accountUsageError", "historyError"}, {"accountDownload", "historyEntry0"}}},
        {"account_signed_out", {{"personalSection"}, {"nameRow"}}},
    };
    // An unknown key yields an empty pair, which render rejects at once, so each page and state in
    // render_data needs an entry here.
    return expected.value(pageAndState);
}

} // namespace

class UserPagesScreenshotsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpUiTestEnvironment(); }

    // Runs after each row, so a dark or Arabic row does not carry its theme or language into the
    // next.
    void cleanup() {
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    // Two pages with five states each in three variants make 30 rows, named e.g.
    // account_errors_dark.
    void render_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("state");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("variant");
        struct Variant {
            const char* name;
            Mode mode;
            const char* language;
        };
        // The Arabic variant uses the light theme, so it differs from the light row only in
        // language and direction.
        const Variant variants[] = {{"light", Mode::Light, "en"},
                                    {"dark", Mode::Dark, "en"},
                                    {"arabic", Mode::Light, "ar"}};
        const QList<QPair<const char*, QStringList>> pages = {
            {"subscription", {"loading", "plans", "checkout", "error", "signed_out"}},
            {"account", {"loading", "loaded", "empty", "errors", "signed_out"}},
        };
        for (const auto& [page, states] : pages) {
            for (const QString& state : states) {
                for (const Variant& variant : variants) {
                    QTest::addRow("%s_%s_%s", page, qPrintable(state), variant.name)
                        << QString::fromLatin1(page) << state << variant.mode
                        << QString::fromLatin1(variant.language)
                        << QString::fromLatin1(variant.name);
                }
            }
        }
    }

    void render() {
        QFETCH(QString, page);
        QFETCH(QString, state);
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        QFETCH(QString, variant);
        // A fresh server and installation for each row, so one row's scripts and sign-in never
        // reach another.
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        script(server, app, state);
        ThemeController::instance().setThemeMode(mode);
        AppLocalizations::instance().apply(language);
        // Serves as the URL opener only in the checkout state.
        CheckoutBrowser browser;

        const bool account = page == QLatin1String("account");
        // Both pages are 480 wide; the account page is 1560 tall, the subscription screen 760.
        OffscreenView view(app.engine(), pageHostUrl(), {480, account ? 1560 : 760},
                           {{"page", account ? kAccountPageUrl : kSubscriptionScreenUrl}});
        QQuickWindow& window = view.window();
        // In the loading state nothing answers, so waiting for the load to end would never finish.
        if (state != QLatin1String("loading")) {
            if (account) {
                auto* controller = requireItem(window, QStringLiteral("accountPage"))
                                       .findChild<AccountPageController*>();
                QTRY_VERIFY_WITH_TIMEOUT(!controller->refreshing(), kLimitMs);
            } else {
                auto* controller = requireItem(window, QStringLiteral("subscriptionScreen"))
                                       .findChild<SubscriptionScreenController*>();
                QTRY_VERIFY_WITH_TIMEOUT(!controller->loading(), kLimitMs);
                if (state == QLatin1String("checkout")) {
                    // With a ten-minute poll period only the first check runs before the grab, and
                    // 100 checks keep the checkout from giving up; the wait below then finds
                    // exactly one finished check with the checkout still busy.
                    controller->setTiming({.pollPeriod = 600s, .maxChecks = 100});
                    controller->setUrlOpener(browser.opener());
                    controller->startCheckout(QStringLiteral("price_premium_yearly"));
                    QTRY_VERIFY_WITH_TIMEOUT(
                        controller->pollCount() == 1 && !controller->checking(), kLimitMs);
                    QVERIFY(controller->checkoutBusy());
                }
            }
            // Messages of the load go by before the grab.
            if (QQuickItem* messages = findItem(window, QStringLiteral("pageSnackBars")))
                QMetaObject::invokeMethod(messages, "clear");
        }
        // What the picture of the state must show, whole and inside the window, and what it
        // must not, once the page has settled.
        const auto [shown, hidden] = expectedIn(page + QLatin1Char('_') + state);
        QVERIFY(!shown.isEmpty());
        // Returns the first problem as a sentence, or an empty string when the page matches: each
        // shown item must be found visible, fully opaque, laid out, with its scene rectangle
        // inside the window and not truncated; each hidden item must not be found visible.
        const auto problem = [&, &shown = shown, &hidden = hidden]() -> QString {
            const QRectF inside(QPointF(0, 0), window.size());
            for (const QString& name : shown) {
                QQuickItem* item = findVisibleItem(window, name);
                if (!item)
                    return name + " is not shown";
                // With a zero wait the layout check is a one-off test; the retry comes from the
                // qWaitFor around problem().
                if (item->opacity() < 1.0 || !waitForLayout(*item, 0ms))
                    return name + " is still settling";
                if (!inside.contains(item->mapRectToScene(item->boundingRect())))
                    return name + " lies outside the window";
                if (item->property("truncated").toBool())
                    return name + " is cut short";
            }
            for (const QString& name : hidden) {
                if (findVisibleItem(window, name))
                    return name + " is shown";
            }
            return {};
        };
        // The result is not checked here; the next line evaluates again so a failure reports its
        // sentence.
        QTest::qWaitFor([&] { return problem().isEmpty(); }, kLimitMs);
        QVERIFY2(problem().isEmpty(), qPrintable(problem()));
        // Written as page_state_variant, e.g. subscription_plans_dark; a null result fails the
        // row.
        QVERIFY(!view.grabToPng(QStringLiteral("%1_%2_%3").arg(page, state, variant)).isNull());
        // Right to left mirrors the whole page, English texts included.
        QCOMPARE(requireItem(window, QStringLiteral("appBarTitle"))
                     .property("effectiveHorizontalAlignment")
                     .toInt(),
                 int(language == QLatin1String("ar") ? Qt::AlignRight : Qt::AlignLeft));
    }
};

// Runs every row of render in one process, each over its own server.
QTEST_MAIN(UserPagesScreenshotsTest)
#include "screenshots_test.moc"
