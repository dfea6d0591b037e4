// The power button over the real connection holder, channel wrapper, native handler and
// engine service with the stand-ins; the backend, the access checks and the tunnel probes are
// scriptable servers on 127.0.0.1.
#include "power_button_controller.h"
#include "providers/user_view.h"
#include "status_tone.h"
#include "testing/home_widgets_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

using namespace zuvo::test;
using zuvo::test_support::StandIn;
using Tone = StatusTone::Tone;

namespace {

// Wraps a JSON literal as the raw body that a scripted access-status answer sends back. The text
// is not parsed here, so odd or wrongly typed fields reach the client exactly as written.
QByteArray accessAnswer(const char* json) {
    return QByteArray(json);
}

} // namespace

// Tests the power button QML over a real VpnProvider from connectionWorld(). Each test gets a
// fresh fixture and a fresh view, and access-status answers can_start true unless a test scripts
// another answer.
class PowerButtonTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. It forces the light theme so that every toneColor comparison and
    // every grabbed image comes from the same theme.
    void initTestCase() {
        setUpUiTestEnvironment();
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::Light);
    }

    void init() {
        // Clears recorded requests first, so accessChecks() and lastAccessCheck() see only what
        // the current test caused.
        settings_.server.forgetRequests();
        // A new fixture for each test keeps provider state, engine runs and StandIn settings from
        // carrying over between tests.
        fixture_ = connectionWorld();
        allowAccess();
    }

    void cleanup() {
        // Teardown runs in reverse order of building. The view uses the engine in views_, and that
        // engine was given a raw pointer to fixture_->provider, so the view goes first and the
        // fixture last.
        view_.reset();
        views_.reset();
        fixture_.reset();
    }

    // A tap connects after the checks, a second tap while that runs does nothing, and a tap
    // when connected disconnects.
    void tapConnectsAndTapAgainDisconnects() {
        // A server must be loaded first; without one the tap only asks for a server, as
        // withoutServerAsksForOne shows.
        selectServer();
        show();
        VpnProvider& vpn = *fixture_->provider;
        QQuickItem* circle = itemIn(*view_, "powerCircle");

        // Two clicks back to back: the second lands while the first connect is still running. The
        // single access check and single engine run checked below show that it was ignored.
        click(circle);
        click(circle);
        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::connected; }));
        QCOMPARE(settings_.accessChecks(), 1);
        // The newest access-status request must name server 7 in its JSON body and carry a
        // non-empty device_uid.
        const RecordedRequest check = lastAccessCheck();
        const QJsonObject body = QJsonDocument::fromJson(check.body).object();
        QCOMPARE(body.value("server_id").toInt(), 7);
        QVERIFY(!body.value("device_uid").toString().isEmpty());
        QCOMPARE(fixture_->engineRuns().size(), 1u);
        QCOMPARE(shownMessage(*view_), QString());
        // Connected shows the success fill. The rings must fade out before the grab, so the image
        // does not catch them mid-animation.
        QCOMPARE(circle->property("fill").value<QColor>(), views_->toneColor(int(Tone::success)));
        QVERIFY(waitUntil([&] { return !itemIn(*view_, "powerRings")->isVisible(); }));
        grabVariants(*view_, QStringLiteral("power_button_connected"));

        // Disconnecting makes no new access check: the count stays at 1 and the fill returns to
        // the primary tone.
        click(circle);
        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::idle; }));
        QVERIFY(!fixture_->engineRunning());
        QCOMPARE(settings_.accessChecks(), 1);
        QCOMPARE(circle->property("fill").value<QColor>(), views_->toneColor(int(Tone::primary)));
        grabVariants(*view_, QStringLiteral("power_button_idle"));
    }

    // While disconnecting the circle and the inner ring are red, the rings turn, and a tap
    // does nothing; at rest the rings stop.
    void disconnectingIsRedAndIgnoresTaps() {
        VpnProvider& vpn = *fixture_->provider;
        // Connects straight through the provider, not through the button, which is why
        // accessChecks() is still 0 at the end of this test.
        awaitTask(vpn.startVpn(std::nullopt, testServer(7, "127.0.0.1")));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        show();
        // Makes the RouteHelper's stop sleep 12000 ms. This keeps stopVpn() in disconnecting long
        // enough for the colour, ring and tap checks before the task is awaited.
        fixture_->service.standIns().set(StandIn::RouteHelper, {{"stop.sleep_ms", "12000"}});
        // The returned task is kept, not awaited, so the UI can be inspected while disconnecting;
        // it is awaited only after those checks.
        auto stop = vpn.stopVpn();
        QCOMPARE(vpn.state(), VpnViewState::disconnecting);

        auto* circle = itemIn(*view_, "powerCircle");
        auto* rings = itemIn(*view_, "powerRings");
        QCOMPARE(circle->property("fill").value<QColor>(), views_->toneColor(int(Tone::error)));
        QCOMPARE(rings->property("innerColor").value<QColor>(),
                 views_->toneColor(int(Tone::error)));
        QCOMPARE(rings->property("outerColor").value<QColor>(),
                 views_->toneColor(int(Tone::primary)));
        QVERIFY(waitUntil([&] { return rings->isVisible(); })); // fades in
        // Records the ring phase and then waits for it to change, which proves the rings are
        // turning and not just visible.
        const qreal phase = rings->property("phase").toReal();
        QVERIFY(waitUntil([&] { return rings->property("phase").toReal() != phase; }));

        // The tap is handled before the click returns; a connect it started would have asked
        // the backend's checks by the time the disconnect is done.
        click(circle);
        QCOMPARE(vpn.state(), VpnViewState::disconnecting);
        QCOMPARE(shownMessage(*view_), QString());
        grabVariants(*view_, QStringLiteral("power_button_disconnecting"));

        awaitTask(std::move(stop));
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QCOMPARE(settings_.accessChecks(), 0);
        QCOMPARE(shownMessage(*view_), QString());
        // Still one engine run, the one from the direct start: the ignored tap started nothing.
        QCOMPARE(fixture_->engineRuns().size(), 1u);
        QVERIFY(waitUntil([&] { return !rings->isVisible(); }));
        // The endless pulse stops with the rings.
        QObject* pulse = rings->parentItem()->findChild<QObject*>(QStringLiteral("powerPulse"));
        QVERIFY(pulse);
        QVERIFY(waitUntil([&] { return !pulse->property("running").toBool(); }));
    }

    // The watchdog gave up on a lost tunnel: the button is blue again and a tap connects.
    void reconnectRequiredIsBlueAndTapConnects() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(7, "127.0.0.1")));
        // Failing tunnel probes make the watchdog give up. The wait also requires the watchdog to
        // be idle, so it is not mid-attempt when it is stopped.
        fixture_->probes.answer(false);
        QVERIFY(waitUntil([&] {
            return vpn.state() == VpnViewState::reconnectRequired && !vpn.watchdog().busy();
        }));
        // Keeps the watchdog from reconnecting by itself: the tap is to do it.
        vpn.stopInternetWatchdog();
        // Probes succeed again, so the connect started by the tap can pass its internet check.
        fixture_->probes.answer(true);
        show();
        auto* circle = itemIn(*view_, "powerCircle");
        // reconnectRequired is drawn like idle: primary fill and not busy.
        QCOMPARE(circle->property("fill").value<QColor>(), views_->toneColor(int(Tone::primary)));
        QVERIFY(!circle->property("busy").toBool());

        click(circle);
        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::connected; }));
        QCOMPARE(settings_.accessChecks(), 1);
        // Two engine runs, the direct start and the tap's reconnect, but one access check, which
        // only the tap made.
        QCOMPARE(fixture_->engineRuns().size(), 2u);
    }

    // Without internet the tap says so and asks the backend nothing.
    void failingInternetCheckMakesNoBackendCall() {
        // Rebuilds the provider with probeHost under the reserved .invalid domain, which never
        // resolves. The internet check therefore fails before any backend call.
        VpnProvider::Options offline = fixture_->options(fastTiming());
        offline.probeHost = QStringLiteral("host.invalid");
        fixture_->provider = std::make_unique<VpnProvider>(offline);
        selectServer();
        show();

        click(itemIn(*view_, "powerCircle"));
        QVERIFY(waitUntil([&] { return !shownMessage(*view_).isEmpty(); }));
        QCOMPARE(shownMessage(*view_), QStringLiteral("No internet connection. VPN cannot start."));
        QCOMPARE(settings_.accessChecks(), 0);
        // A failed internet check leaves the provider in reconnectRequired, yet the button keeps
        // the primary fill.
        QCOMPARE(fixture_->provider->state(), VpnViewState::reconnectRequired);
        QVERIFY(fixture_->engineRuns().empty());
        QCOMPARE(itemIn(*view_, "powerCircle")->property("fill").value<QColor>(),
                 views_->toneColor(int(Tone::primary)));
        grabVariants(*view_, QStringLiteral("power_button_no_internet"));
    }

    // Each row pairs a raw access-status answer with the sentence shown and whether a Subscribe
    // action appears. The two plan reasons offer it; the other rows do not.
    void refusedAccess_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("offersSubscription");
        QTest::newRow("plan expired")
            << accessAnswer(R"({"can_start":false,"reason":"plan_expired",)"
                            R"("message":"Your plan has expired."})")
            << "Your plan has expired." << true;
        // With no message in the answer, the generic "VPN cannot start right now" is shown.
        QTest::newRow("device limit, no message")
            << accessAnswer(R"({"can_start":false,"reason":"plan_device_limit_reached"})")
            << "VPN cannot start right now" << true;
        QTest::newRow("another reason")
            << accessAnswer(R"({"can_start":false,"reason":"server_maintenance",)"
                            R"("message":"This server is under maintenance."})")
            << "This server is under maintenance." << false;
        // can_start as the string "true" is still a refusal, since only a JSON boolean true allows
        // a start. The answer's message is then shown.
        QTest::newRow("only a real true allows")
            << accessAnswer(R"({"can_start":"true","message":"Not allowed."})") << "Not allowed."
            << false;
    }

    // A refusal shows the backend's sentence; for a plan reason with "Subscribe", which opens
    // the subscription screen. Nothing is started.
    void refusedAccess() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(bool, offersSubscription);
        // Scripts the row's answer for every access-status POST in this test.
        settings_.server.always("POST", "/api/device/access-status",
                                ScriptedResponse::json(200, answer));
        selectServer();
        show();

        click(itemIn(*view_, "powerCircle"));
        QVERIFY(waitUntil([&] { return !shownMessage(*view_).isEmpty(); }));
        QCOMPARE(shownMessage(*view_), message);
        QVERIFY(fixture_->engineRuns().empty());
        auto* action = itemIn(*view_, "snackBarAction");
        QCOMPARE(action->isVisible(), offersSubscription);
        if (!offersSubscription)
            return;
        QCOMPARE(action->property("text").toString(), QStringLiteral("Subscribe"));
        // Only the plan-expired row is grabbed, so the image set holds this layout once.
        if (QByteArray(QTest::currentDataTag()) == "plan expired")
            grabVariants(*view_, QStringLiteral("power_button_subscription_offer"));
        // Tapping Subscribe must push the subscriptionPage handed to the view. A stack depth of 2
        // and the testSubscriptionPage object name confirm this.
        click(action);
        auto* stack = view_->root();
        QVERIFY(waitUntil([&] { return stack->property("depth").toInt() == 2; }));
        QCOMPARE(stack->property("currentItem").value<QObject*>()->objectName(),
                 QStringLiteral("testSubscriptionPage"));
    }

    // In one row the engine exits with code 23 after an allowed check. In the other, the access
    // check returns HTTP 422, and its JSON message follows "Failed to start VPN: ".
    void outcomeMessages_data() {
        QTest::addColumn<bool>("engineFails");
        QTest::addColumn<int>("accessStatus");
        QTest::addColumn<QString>("message");
        // "Frankfurt" is expected as the name of the server that selectServer loads.
        QTest::newRow("engine does not start")
            << true << 200
            << QStringLiteral(
                   "There was a problem connecting to \"Frankfurt\". Please try another server.");
        QTest::newRow("access check fails")
            << false << 422
            << QStringLiteral("Failed to start VPN: Access is unavailable right now.");
    }

    // What the user reads when the connect does not come up.
    void outcomeMessages() {
        QFETCH(bool, engineFails);
        QFETCH(int, accessStatus);
        QFETCH(QString, message);
        if (engineFails)
            fixture_->service.standIns().set(StandIn::Engine, {{"exit", "23"}});
        if (accessStatus != 200) {
            settings_.server.always(
                "POST", "/api/device/access-status",
                ScriptedResponse::json(accessStatus,
                                       R"({"message":"Access is unavailable right now."})"));
        }
        selectServer();
        show();

        click(itemIn(*view_, "powerCircle"));
        // Waits up to 60 s, longer than the default wait used elsewhere, for the failure message
        // to appear.
        QVERIFY(waitUntil([&] { return !shownMessage(*view_).isEmpty(); }, 60s));
        QCOMPARE(shownMessage(*view_), message);
        // Either failure must leave the provider in any state but connected.
        QVERIFY(fixture_->provider->state() != VpnViewState::connected);
    }

    // The same failure in two languages; each row expects the text that AppLocalizations applies
    // for that language code.
    void serviceDownSaysSo_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "en"
                                 << "The Zuvo VPN service is not running.";
        QTest::newRow("Arabic") << "ar"
                                << "خدمة Zuvo VPN لا تعمل.";
    }

    // With no service to start the engine, the user reads that, in the language shown.
    void serviceDownSaysSo() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        selectServer();
        // The service is stopped after the server is selected, so the selection stays while no
        // service can start the engine.
        fixture_->service.stop();
        AppLocalizations::instance().apply(language);
        // The scope guard restores English on every exit, including a failed check returning
        // early, so later tests read English messages.
        auto english =
            qScopeGuard([] { AppLocalizations::instance().apply(QStringLiteral("en")); });
        show();

        click(itemIn(*view_, "powerCircle"));
        QVERIFY(waitUntil([&] { return !shownMessage(*view_).isEmpty(); }, 60s));
        QCOMPARE(shownMessage(*view_), message);
        QVERIFY(!fixture_->provider->isConnected());
        // Grabs a single image whose file name carries the language code, instead of using
        // grabVariants.
        view_->grabToPng(QStringLiteral("power_button_service_down_") + language);
    }

    // The connect is made for the user the page hands over (AuthProvider.user): without a
    // device identifier the engine runs on the user's own.
    void connectsForTheSignedInUser() {
        // Removes the stored device identifier and makes device registration fail with 500. No
        // device identifier can then be obtained, and the engine must run on the user's uuid.
        Preferences::shared().remove("device_xray_client_uuid");
        fixture_->backend.server.always("POST", "/api/device/register",
                                        ScriptedResponse::json(500, "{}"));
        selectServer();
        show();
        User user;
        user.id = 11;
        user.uuid = QStringLiteral("signed-in-user-uuid");
        // The user is set on the page root, where the page would hand it over; the connect must
        // then be made for user 11.
        view_->root()->setProperty("user", QVariant::fromValue(UserView(user)));

        click(itemIn(*view_, "powerCircle"));
        QVERIFY(waitUntil([&] { return fixture_->provider->state() == VpnViewState::connected; }));
        QCOMPARE(fixture_->provider->currentUser()->id, 11);
        // The runtime config in the service's data directory must contain the signed-in user's
        // uuid.
        const std::string runtime = zuvo::test_support::readWholeFile(fixture_->service.dataDir() /
                                                                      "xray_config_runtime.json");
        QVERIFY(runtime.find("signed-in-user-uuid") != std::string::npos);
    }

    // With no server loaded, the tap shows the prompt and never reaches the access check.
    void withoutServerAsksForOne() {
        show();
        click(itemIn(*view_, "powerCircle"));
        QVERIFY(waitUntil([&] { return !shownMessage(*view_).isEmpty(); }));
        QCOMPARE(shownMessage(*view_), QStringLiteral("Please select a server first"));
        QCOMPARE(settings_.accessChecks(), 0);
    }

private:
    // Default access-status answer for every test: a boolean can_start true.
    void allowAccess() {
        settings_.server.always("POST", "/api/device/access-status",
                                ScriptedResponse::json(200, R"({"can_start":true})"));
    }

    void selectServer() {
        // Waits for loadServer and fails the test if no server ends up selected; QVERIFY here
        // returns only from this helper.
        awaitTask(fixture_->provider->loadServer());
        QVERIFY(fixture_->provider->hasSelectedServer());
    }

    // Builds a fresh engine over the current fixture's provider and the backend clients. It must
    // be called after any provider replacement, since the engine keeps the pointer taken here.
    void show() {
        views_ = std::make_unique<ViewEngine>(
            SharedState::Holders{.vpn = fixture_->provider.get(), .backend = settings_.clients});
        view_ = std::make_unique<OffscreenView>(
            views_->engine, testPage("PowerButtonHost.qml"), QSize(420, 480),
            QVariantMap{
                {QStringLiteral("subscriptionPage"), testingPage("TestSubscriptionPage.qml")}});
    }

    // Walks the recorded requests from newest to oldest and returns the latest access-status
    // request, or a default-built record if none was made.
    RecordedRequest lastAccessCheck() const {
        for (auto it = settings_.server.requests().crbegin();
             it != settings_.server.requests().crend(); ++it) {
            if (it->path == "/api/device/access-status")
                return *it;
        }
        return {};
    }

    // Declared first, so it is destroyed last and outlives the fixture and the views that use its
    // clients.
    SettingsBackend settings_;
    std::unique_ptr<VpnFixture> fixture_;
    std::unique_ptr<ViewEngine> views_;
    std::unique_ptr<OffscreenView> view_;
};

QTEST_MAIN(PowerButtonTest)
#include "power_button_test.moc"
