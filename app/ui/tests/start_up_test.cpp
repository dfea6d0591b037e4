#include "providers/device_usage_provider.h"
#include "providers/shared_state.h"
#include "providers/vpn_provider.h"
#include "root_decider_controller.h"
#include "running_app.h"
#include "services/local_notification_service.h"
#include "testing/await_task.h"
#include "testing/offscreen_render.h"
#include "testing/test_http_server.h"
#include "testing/ui_test_environment.h"
#include "theme/theme_controller.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

using zuvo::test::RunningApp;
using zuvo::test::ScriptedResponse;

// The start of the UI module as the client program runs it: the launch screen while the
// stored sign-in is restored, the home shell once it is, and the retry when it failed.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Read once per process by the settings: the scripted backend stands for the real one.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_.baseUrl().toString().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        backend_.always("GET", "/api/vpn/servers",
                        ScriptedResponse::json(200, R"({"servers":[]})"));
    }

    void init() { storage()->clear(); }

    // Start-up and the bootstrap both set up the notifications; the client is set up once.
    void notificationsAreSetUpOnce() {
        RunningApp app;
        QTRY_VERIFY(LocalNotificationService::isInitialized());
        QCOMPARE(LocalNotificationService::clientInitializations(), 1);
        awaitTaskOf(LocalNotificationService::init());
        QCOMPARE(LocalNotificationService::clientInitializations(), 1);
    }

    // Signed out or not, the launch screen gives way to the home shell, which becomes the
    // bottom of the navigation stack.
    void launchScreenThenHome_data() {
        QTest::addColumn<ThemeController::ThemeMode>("mode");
        QTest::addColumn<QString>("language");
        QTest::newRow("light") << ThemeController::ThemeMode::Light << "en";
        QTest::newRow("dark") << ThemeController::ThemeMode::Dark << "en";
        QTest::newRow("arabic") << ThemeController::ThemeMode::Light << "ar";
    }

    void launchScreenThenHome() {
        QFETCH(ThemeController::ThemeMode, mode);
        QFETCH(QString, language);
        storage()->hold();
        RunningApp app({}, [&](Preferences& stored) {
            stored.setString("theme_mode", ThemeController::themeModeText(mode));
            stored.setString("language_code", language);
        });
        QVERIFY(app.waitForPage("rootDecider"));
        QVERIFY(app.visibleItem("launchScreen"));
        QTRY_VERIFY(storage()->calls() > 0); // the restore waits in the keyring
        QCOMPARE(app.item("launchMessage")->property("text").toString(),
                 qtTrId("root.checking_account"));
        zuvo::test::grabToPng(app.window(), "start_launch_" + QString(QTest::currentDataTag()));

        storage()->release();
        QVERIFY(app.waitForPage("vpnHomePage"));
        QCOMPARE(app.depth(), 1);
    }

    // A restore that fails shows the sentence and a retry; the retry cannot be started twice,
    // and shows the launch screen again until the restore is done.
    void failedRestoreOffersARetry() {
        storage()->setFailing(true);
        RunningApp app;
        QTRY_VERIFY(app.visibleItem("rootError"));
        QCOMPARE(app.item("rootError")->property("text").toString(),
                 QStringLiteral("Something went wrong. Please wait and try again."));
        QQuickItem* retry = app.visibleItem("statusAction");
        QVERIFY(retry);
        QCOMPARE(retry->property("text").toString(), QStringLiteral("Try again"));
        QVERIFY(retry->isEnabled());
        zuvo::test::grabToPng(app.window(), "start_error");

        storage()->setFailing(false);
        storage()->hold();
        const int callsBefore = storage()->calls();
        app.click("statusAction");
        auto* controller = app.currentPage()->findChild<RootDeciderController*>();
        QVERIFY(controller);
        QTRY_VERIFY(controller->busy());
        QVERIFY(!retry->isEnabled());
        QTRY_VERIFY(app.visibleItem("launchScreen"));
        zuvo::test::grabToPng(app.window(), "start_retrying");
        controller->retryInitialization(); // a second press while the first runs
        QTest::qWait(50);
        QCOMPARE(storage()->calls(), callsBefore + 1);

        storage()->release();
        QVERIFY(app.waitForPage("vpnHomePage"));
    }

    // A device the backend will not register still gets the watchdog and its usage.
    void failedDeviceRegistrationDoesNotStopTheStart() {
        backend_.always("POST", "/api/device/register",
                        ScriptedResponse::json(500, R"({"message":"down"})"));
        backend_.always(
            "POST", "/api/device/usage",
            ScriptedResponse::json(200, R"({"download_bytes":4096,"upload_bytes":1024})"));
        const auto registrations = [this] {
            return std::count_if(backend_.requests().begin(), backend_.requests().end(),
                                 [](const zuvo::test::RecordedRequest& request) {
                                     return request.method == "POST" &&
                                            request.path == "/api/device/register";
                                 });
        };
        const auto registrationsBefore = registrations();
        RunningApp app;
        QVERIFY(app.waitForPage("vpnHomePage"));
        SharedState& state = app.root().sharedState();
        // The start-up's own run: the refused registration, then the watchdog and the usage.
        QTRY_VERIFY(registrations() > registrationsBefore);
        QTRY_COMPARE(state.deviceUsageProvider()->downloadBytes(), 4096);
        QCOMPARE(state.deviceUsageProvider()->uploadBytes(), 1024);
        QTRY_VERIFY(state.vpnProvider()->watchdog().isActive());
    }

private:
    static std::shared_ptr<zuvo::test::GatedSecureStorage> storage() {
        return zuvo::test::processSecureStorage();
    }
    template <typename T> static void awaitTaskOf(QCoro::Task<T> task) {
        zuvo::test::awaitTask(std::move(task));
    }

    zuvo::test::TestHttpServer backend_;
};

QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
