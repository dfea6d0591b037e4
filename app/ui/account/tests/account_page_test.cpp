// The account page over the reference backend and a scripted one: the usage figures as the
// backend counts them, the plan and the history, each section's own failure, and loads that
// meet while one runs.
#include "services/admin_api_service.h"
#include "services/auth_service.h"
#include "services/backend_access.h"
#include "services/in_memory_secure_storage.h"
#include "testing/await_task.h"
#include "testing/offscreen_render.h"
#include "testing/reference_backend.h"
#include "testing/scripted_accounts.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"
#include "testing/user_pages_installation.h"
#include "ui/account/account_page_controller.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

// Upper bound in milliseconds for each QTRY wait on the page or controller; it leaves wide room
// over the 500 ms usage delay scripted in loadsThatMeet.
constexpr int kLimitMs = 60000;

// The sentence the page shows for a failure that brings no message of its own; it is expected
// where usage-total answers with a download count that is not a number.
const QString kUnexpected = QStringLiteral("Something went wrong. Please wait and try again.");

// The account page over a stand-in home page, as the home shell opens it.
struct AccountView {
    // The account page is opened inside the page host at 480 by 1600, with kAccountPageUrl passed
    // as the host's "page" property.
    explicit AccountView(UserPagesInstallation& app)
        : view(app.engine(), pageHostUrl(), {480, 1600}, {{"page", kAccountPageUrl}}) {}

    QQuickWindow& window() const { return view.window(); }
    // The controller is looked up again on each call and dereferenced directly, so the item named
    // accountPage must own an AccountPageController.
    AccountPageController& controller() const {
        return *requireItem(window(), QStringLiteral("accountPage"))
                    .findChild<AccountPageController*>();
    }
    // The page counts as loaded once its controller no longer reports a refresh in progress.
    bool loaded() const { return !controller().refreshing(); }
    // The value of a row or tile.
    QString value(const QString& objectName) const {
        // Reads the item named "value" inside the named row or tile, so every row and tile checked
        // here must hold its figure in a child of that name.
        return textOf(window(), QStringLiteral("value"), &requireItem(window(), objectName));
    }
    QString text(const QString& objectName) const { return textOf(window(), objectName); }
    bool shown(const QString& objectName) const {
        return requireItem(window(), objectName).isVisible();
    }

    OffscreenView view;
};

// The administrator's console client, signed in on a device of its own, to set the counters
// the backend reports.
class Administrator {
public:
    // The console signs in on its own in-memory storage, so its tokens stay apart from the
    // signed-in user's installation.
    explicit Administrator(const QString& baseUrl) {
        BackendAccess::Options options;
        options.storage = storage_;
        options.baseUrl = baseUrl;
        const BackendAccess backend = BackendAccess::create(options);
        const auto session = backend.auth;
        // The device identifier keeps this console's device apart from the user's device and from
        // the second device the test creates.
        const JsonMap answer = awaitTask(session->signin(QStringLiteral("administrator-desk-0001"),
                                                         ReferenceBackend::kAdminEmail,
                                                         ReferenceBackend::kAdminPassword));
        // Stores the access token from the sign-in answer with an expiry one hour ahead, together
        // with the refresh token, before the console service is kept for later calls.
        awaitTask(session->setTokens(
            QString::fromStdString(answer.at("accessToken").get<std::string>()),
            QDateTime::currentDateTime().addSecs(3600),
            QString::fromStdString(answer.at("refreshToken").get<std::string>())));
        console_ = backend.admin;
    }

    // Gives the user's device with this identifier the counters, creating it when needed.
    void setCounters(qint64 userId, const QString& deviceUid, qint64 download, qint64 upload) {
        // The same body serves an update and a creation; both counters are whole byte counts.
        JsonMap body = {{"download_bytes", download}, {"upload_bytes", upload}};
        // Searches the first page of devices for the identifier and treats the first match as the
        // device to update.
        const AdminPage<AdminDevice> found = awaitTask(console_->fetchDevices(1, deviceUid));
        if (!found.items.empty()) {
            awaitTask(console_->updateDevice(found.items.front().id, body));
            return;
        }
        // Only a new device needs its identifier and owner in the body.
        body["device_uid"] = deviceUid.toStdString();
        body["user_id"] = userId;
        awaitTask(console_->createDevice(body));
    }

private:
    std::shared_ptr<InMemorySecureStorage> storage_ = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<AdminApiService> console_;
};

} // namespace

class AccountPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpUiTestEnvironment(); }

    // Two devices of one account: this device's figures in the device format (up to TB), the
    // account's in the account format (up to GB).
    void usageFiguresAsTheBackendCountsThem() {
        ReferenceBackend backend;
        UserPagesInstallation app(backend.baseUrl());
        app.signIn(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword);
        const qint64 userId = app.auth().user()->id;
        Administrator administrator(backend.baseUrl());
        // This device: 1536 bytes down reads as 1.50 KB, and 1099511627776 bytes (1024^4) up reads
        // as 1.00 TB.
        administrator.setCounters(userId, app.deviceUid(), 1536, 1099511627776);
        // The second device adds 3221225472 bytes (3 GB) down and 1048576 bytes (1 MB) up, which
        // only the account figures include.
        administrator.setCounters(userId, QStringLiteral("second-laptop-0002"), 3221225472,
                                  1048576);

        AccountView page(app);
        QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), kLimitMs);
        QCOMPARE(page.value("deviceDownload"), QStringLiteral("1.50 KB"));
        QCOMPARE(page.value("deviceUpload"), QStringLiteral("1.00 TB"));
        // 1536 bytes plus 1 TB still rounds to 1.00 TB in the device format.
        QCOMPARE(page.value("deviceTotal"), QStringLiteral("1.00 TB"));
        QCOMPARE(page.value("accountDownload"), QStringLiteral("3.00 GB"));
        // The account format stops at GB: 1 TB plus 1 MB reads as 1024.00 GB.
        QCOMPARE(page.value("accountUpload"), QStringLiteral("1024.00 GB"));
        QCOMPARE(page.value("accountDevices"), QStringLiteral("2"));
        // 3 GB down plus 1024 GB up, with the kilobytes and the megabyte too small to show, gives
        // 1027.00 GB.
        QCOMPARE(page.value("accountTotal"), QStringLiteral("1027.00 GB"));

        // A free user: the free plan, no history, no administrator chip.
        QCOMPARE(page.text("headerName"), app.auth().user()->name);
        QCOMPARE(page.text("headerEmail"), ReferenceBackend::kUserEmail);
        QCOMPARE(page.value("planRow"), QStringLiteral("Free"));
        QCOMPARE(page.value("intervalRow"), QStringLiteral("month"));
        QCOMPARE(page.value("trafficLimitRow"), QStringLiteral("10.00 GB"));
        QVERIFY(!page.shown("administratorChip"));
        QVERIFY(page.shown("historyEmpty"));
        QCOMPARE(page.text("historyEmpty"), QStringLiteral("No subscription history available"));
        QVERIFY(!findItem(page.window(), QStringLiteral("historyEntry0")));
    }

    void planDatesAndHistoryOfASubscriber() {
        ReferenceBackend backend;
        UserPagesInstallation app(backend.baseUrl());
        app.signIn(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword);
        AccountView page(app);
        QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), kLimitMs);

        QVERIFY(page.shown("administratorChip"));
        QCOMPARE(page.text("subscriptionChip"), QStringLiteral("active"));
        QCOMPARE(page.text("planChip"), QStringLiteral("Premium Monthly"));
        QCOMPARE(page.value("planRow"), QStringLiteral("Premium Monthly"));
        QCOMPARE(page.value("trafficLimitRow"), QStringLiteral("Unlimited"));
        // Dates read as local "yyyy-MM-dd  HH:mm", with two spaces between date and time.
        const QRegularExpression localDateTime(QStringLiteral(R"(^\d{4}-\d\d-\d\d  \d\d:\d\d$)"));
        QVERIFY2(localDateTime.match(page.value("startedAtRow")).hasMatch(),
                 qPrintable(page.value("startedAtRow")));
        QVERIFY(localDateTime.match(page.value("endsAtRow")).hasMatch());

        // The administrator's history holds exactly one entry, so historyEntry1 must not exist.
        QQuickItem& entry = requireItem(page.window(), QStringLiteral("historyEntry0"));
        QCOMPARE(textOf(page.window(), QStringLiteral("entryHeading"), &entry),
                 QStringLiteral("Premium Monthly"));
        QCOMPARE(textOf(page.window(), QStringLiteral("value"),
                        &requireItem(page.window(), QStringLiteral("entryPrice"), &entry)),
                 QStringLiteral("9.99 USD"));
        QVERIFY(!findItem(page.window(), QStringLiteral("historyEntry1")));
        QVERIFY(!page.shown("historyEmpty"));
    }

    // One failing source shows its own sentence in its own card and hides nothing else.
    void eachSectionShowsItsOwnFailure() {
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        // download_bytes arrives as a string and upload_bytes is absent, so only the account usage
        // card fails.
        server.always("GET", "/api/user/usage-total",
                      ScriptedResponse::json(200, R"({"download_bytes":"12x","devices_count":1})"));
        server.always("POST", "/api/device/usage",
                      ScriptedResponse::json(200, R"({"download_bytes":2048,"upload_bytes":0})"));
        // Both 404 answers carry a message, and the page shows that message instead of
        // kUnexpected.
        server.always("GET", "/api/account/subscription-history",
                      ScriptedResponse::json(404, R"({"message":"History is resting."})"));
        server.always("GET", "/api/plans",
                      ScriptedResponse::json(404, R"({"message":"Plans are resting."})"));
        // Signs in as the scripted premium user, whose subscription is active though the plans
        // cannot be loaded.
        signInScripted(server, app, kScriptedPremiumUser);

        AccountView page(app);
        QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), kLimitMs);
        QVERIFY(page.shown("accountUsageError"));
        QCOMPARE(page.text("accountUsageError"), kUnexpected);
        QVERIFY(!page.shown("accountDownload"));
        QVERIFY(!page.shown("deviceUsageError"));
        QCOMPARE(page.value("deviceDownload"), QStringLiteral("2.00 KB"));
        QCOMPARE(page.text("historyError"), QStringLiteral("History is resting."));
        QVERIFY(!page.shown("historyEmpty"));
        QCOMPARE(page.text("plansError"), QStringLiteral("Plans are resting."));
        // Without plans, an active subscription still reads as a plan.
        QCOMPARE(page.value("planRow"), QStringLiteral("Assigned plan"));
        QCOMPARE(page.value("intervalRow"), QStringLiteral("NA"));
        QCOMPARE(page.value("trafficLimitRow"), QStringLiteral("NA"));
        QCOMPARE(page.text("headerName"), QStringLiteral("Layla Haddad"));
        // The upgrade button stays enabled although the plans failed.
        QVERIFY(requireItem(page.window(), QStringLiteral("upgradeButton")).isEnabled());
    }

    void signedOut() {
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        // No sign-in and no scripted routes: the page must still finish loading and show its
        // signed-out texts.
        AccountView page(app);
        QTRY_VERIFY_WITH_TIMEOUT(page.loaded(), kLimitMs);
        QCOMPARE(page.text("headerName"), QStringLiteral("Account"));
        QCOMPARE(page.text("headerEmail"), QStringLiteral("No email available"));
        QCOMPARE(page.text("subscriptionChip"), QStringLiteral("No subscription"));
        QCOMPARE(page.text("planChip"), QStringLiteral("No active plan"));
        QCOMPARE(page.value("planRow"), QStringLiteral("No active plan"));
        QVERIFY(!page.shown("nameRow"));
        QVERIFY(!page.shown("startedAtRow"));
    }

    // The first show loads once; a refresh that meets a running load ends with the loads it
    // started and repeats none that runs.
    void loadsThatMeet() {
        TestHttpServer server;
        UserPagesInstallation app(server.baseUrl().toString());
        // The usage answer is delayed by 500 ms so the second load and the refresh both meet it
        // while it runs.
        ScriptedResponse slowUsage = ScriptedResponse::json(
            200, R"({"download_bytes":1,"upload_bytes":2,"devices_count":1})");
        slowUsage.delay = 500ms;
        server.always("GET", "/api/user/usage-total", slowUsage);
        server.always("POST", "/api/device/usage", ScriptedResponse::json(200, "{}"));
        server.always("GET", "/api/account/subscription-history",
                      ScriptedResponse::json(200, R"({"data":[]})"));
        server.always("GET", "/api/plans", ScriptedResponse::json(200, kScriptedPlans));
        signInScripted(server, app, kScriptedFreeUser);

        // The controller is driven directly, without a page, so only these calls start its loads.
        AccountPageController controller;
        controller.setState(&app.state());
        controller.load();
        // A second load while the first is running must not start another request.
        controller.load();
        QVERIFY(controller.refreshing());
        // Waits until the usage request is actually in flight.
        QTRY_VERIFY_WITH_TIMEOUT(app.userUsage().isLoading(), kLimitMs);
        // The refresh ends with the loads it started; the running usage load is not repeated.
        awaitTask(controller.refreshAsync());
        // The awaited refresh returned while usage is still loading: it waited only for the loads
        // it started itself.
        QVERIFY(app.userUsage().isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.refreshing(), kLimitMs);
        // A single usage-total request across both loads and the refresh proves the running load
        // was never repeated.
        QCOMPARE(server.count("GET", "/api/user/usage-total"), 1);
        QCOMPARE(app.userUsage().uploadBytes(), 2);
        QCOMPARE(controller.planName(), QStringLiteral("Free"));
    }
};

QTEST_MAIN(AccountPageTest)
#include "account_page_test.moc"
