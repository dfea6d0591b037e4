#include "client/host/client_program.h"
#include "l10n/app_localizations.h"
#include "providers/auth_provider.h"
#include "services/in_memory_secure_storage.h"
#include "testing/await_task.h"
#include "testing/offscreen_render.h"
#include "testing/reference_backend.h"
#include "testing/ui_driver.h"
#include "testing/vpn_fixture.h"
#include "theme/theme_controller.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using zuvo::test::ReferenceBackend;
using State = VpnProvider::VpnViewState;

// A user's first run of the client, built as the program builds it (ClientProgram), against
// the reference backend and the real engine service with the stand-in engine and route helper:
// signed out at first, signs in with the seeded user, finds the fastest server selected,
// connects, watches the clock move, and disconnects. Every step is saved as a screenshot in
// the light and dark themes and in Arabic (journey_<n>_<step>_<variant>.png).
class JourneyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Every setting is read once per process: the world is in place before the program.
        qputenv("ZUVO_VPN_BACKEND_URL", backend_.baseUrl().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        qputenv("ZUVO_VPN_PIPE", service_.endpoint().c_str());
        qputenv("ZUVO_VPN_DATA_DIR", zuvo::platform::pathToUtf8(service_.dataDir()).c_str());
        qputenv("ZUVO_VPN_NATIVE_LOG",
                zuvo::platform::pathToUtf8(service_.root() / "runner_native.log").c_str());
        QVERIFY(preferences_.isValid());
        Preferences::useFile(preferences_.filePath(QStringLiteral("preferences.ini")));
        // A visitor's access-code dialog would stand in front of the sign-in.
        Preferences::shared().setBool(AuthProvider::kCodePromptShownKey, true);
        // The keyring stands outside the system.
        SecureStorage::setShared(std::make_shared<InMemorySecureStorage>());
        zuvo::test::useFastChannelTiming();
    }

    void signInConnectAndDisconnect() {
        zuvo::host::ClientProgram::Options options;
        options.vpn.timing = zuvo::test::fastTiming();
        options.vpn.traceUrl = probes_.traceUrl();
        options.vpn.ipUrl = probes_.ipUrl();
        options.vpn.probeHost = QStringLiteral("localhost");
        program_ = std::make_unique<zuvo::host::ClientProgram>(std::move(options));
        program_->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTRY_VERIFY_WITH_TIMEOUT(program_->window().hasShownFirstFrame(), 10000);

        // Signed out: the home shell with the fastest of the seeded servers selected.
        QVERIFY(waitForPage("vpnHomePage"));
        QTRY_VERIFY_WITH_TIMEOUT(vpn().hasSelectedServer(), 30000);
        const QString serverName = vpn().selectedServer()->name;
        QTRY_COMPARE(item("selectorName")->property("text").toString(), serverName);
        grabStep("1_signed_out");

        signIn();
        QVERIFY(waitForPage("vpnHomePage"));
        QVERIFY(auth().isAuthenticated());
        QTRY_COMPARE(item("selectorName")->property("text").toString(), serverName);
        grabStep("3_signed_in");

        // Connect: through connecting (the overlay says so) to connected.
        // The route helper takes its time, so that the connecting step can be seen.
        service_.standIns().set(zuvo::test_support::StandIn::RouteHelper,
                                {{"start.sleep_ms", "7000"}});
        click("powerCircle");
        QTRY_VERIFY_WITH_TIMEOUT(
            vpn().state() == State::connecting || vpn().state() == State::connected, 30000);
        if (vpn().state() == State::connecting)
            grabStep("4_connecting");
        QTRY_COMPARE_WITH_TIMEOUT(vpn().state(), State::connected, 60000);
        QVERIFY(vpn().isRunning());
        const QString startedAt = vpn().connectionTime();
        QTRY_VERIFY_WITH_TIMEOUT(vpn().connectionTime() != startedAt, 5000);
        QTRY_COMPARE(item("connectionTimeValue")->property("text").toString(),
                     AppLocalizations::instance().format().digits(vpn().connectionTime()));
        grabStep("5_connected");

        // Disconnect.
        click("powerCircle");
        QTRY_VERIFY_WITH_TIMEOUT(!vpn().isRunning() && !vpn().isBusy(), 60000);
        QVERIFY(!zuvo::test::awaitTask(V2RayChannel::isRunningWinVPN()));
        grabStep("6_disconnected");

        program_->tearDown();
    }

    void cleanupTestCase() { program_.reset(); }

private:
    QQuickWindow* window() const { return program_->window().window(); }
    AuthProvider& auth() const { return program_->ui().authProvider(); }
    VpnProvider& vpn() const { return program_->ui().vpnProvider(); }

    QQuickItem* item(const QString& objectName) const {
        QQuickItem* found = zuvo::test::findVisibleItem(*window(), objectName);
        if (!found)
            throw std::runtime_error("nothing visible is called " + objectName.toStdString());
        return found;
    }
    void click(const QString& objectName) const { zuvo::test::click(item(objectName)); }

    QQuickItem* navigation() const { return zuvo::test::findItem(*window(), "navigation"); }
    bool waitForPage(const QString& objectName) const {
        return QTest::qWaitFor(
            [&] {
                auto* page = navigation()->property("currentItem").value<QQuickItem*>();
                return page && page->objectName() == objectName &&
                       !navigation()->property("busy").toBool();
            },
            30000);
    }

    // As the sign-in page does once the backend has accepted the user: a fresh home page.
    // The way a visitor signs in: the drawer's "Log In", the e-mail tab of the sign-in page.
    void signIn() {
        click("appBarNavigation");
        QObject* drawer = navigation()
                              ->property("currentItem")
                              .value<QQuickItem*>()
                              ->findChild<QObject*>(QStringLiteral("homeDrawer"));
        QVERIFY(drawer);
        QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
        click("drawerLogIn");
        QVERIFY(waitForPage("signInPage"));
        click("emailTab");
        QVERIFY(zuvo::test::waitFor(
            [&] { return zuvo::test::findVisibleItem(*window(), "emailField") != nullptr; }));
        item("emailField")->setProperty("text", ReferenceBackend::kUserEmail);
        item("passwordField")->setProperty("text", ReferenceBackend::kUserPassword);
        grabStep("2_sign_in_page");
        click("signInButton");
        QTRY_VERIFY_WITH_TIMEOUT(auth().isAuthenticated(), 30000);
    }

    void grabStep(const QString& step) const {
        struct Variant {
            const char* name;
            ThemeController::ThemeMode mode;
            const char* language;
        };
        for (const Variant& variant :
             {Variant{"light", ThemeController::ThemeMode::Light, "en"},
              Variant{"dark", ThemeController::ThemeMode::Dark, "en"},
              Variant{"arabic", ThemeController::ThemeMode::Light, "ar"}}) {
            ThemeController::instance().setThemeMode(variant.mode);
            ThemeController::instance().changeLanguage(QString::fromLatin1(variant.language));
            zuvo::test::grabToPng(*window(), QStringLiteral("journey_") + step + QLatin1Char('_') +
                                                 QString::fromLatin1(variant.name));
        }
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
        ThemeController::instance().changeLanguage(QStringLiteral("en"));
    }

    // Declared first: the program writes into their folders.
    zuvo::test_support::ServiceProcess service_;
    ReferenceBackend backend_;
    zuvo::test::TunnelProbes probes_;
    zuvo::test::PhysicalNetwork physical_;
    QTemporaryDir preferences_;
    std::unique_ptr<zuvo::host::ClientProgram> program_;
};

QTEST_MAIN(JourneyTest)
#include "journey_test.moc"
