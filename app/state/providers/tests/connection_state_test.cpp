// The connection holder's notifications and the one connect with checks that the power button
// and the servers screen share, over the real channel wrapper, native handler and engine
// service with the stand-ins; the backend is a scriptable server on 127.0.0.1.
#include "client/device_identity_channel.h"
#include "l10n/app_localizations.h"
#include "providers/connect_with_checks.h"
#include "services/backend_access.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace zuvo::test;
using zuvo::test_support::StandIn;

namespace {

// How a row sets the world up before the user presses connect.
enum class Before { nothing, noServer, offline, engineFails, serverLoading };

} // namespace

// Registering the enum with the meta-type system lets QTest::addColumn<Before> store it in a row
// and QFETCH read it back out.
Q_DECLARE_METATYPE(Before)

class ConnectionStateTest : public QObject {
    Q_OBJECT

private slots:
    // The sentences are read in English.
    void initTestCase() { AppLocalizations::instance().apply(QStringLiteral("en")); }

    // Every test function, and every row of a data-driven one, gets a new fixture. Server scripts,
    // engine settings and a replaced provider from one row therefore never reach the next. The
    // device identity channel is registered in the new registry, and the access check is set to
    // allow by default.
    void init() {
        fixture_ = std::make_unique<VpnFixture>();
        zuvo::client::registerDeviceIdentityChannel(fixture_->registry());
        allowAccess();
    }

    // Dropping the fixture here tears down the provider, the engine service and the scripted
    // backend before init builds the next one.
    void cleanup() { fixture_.reset(); }

    // Each row gives the world before the press, the server's name and the backend's status and
    // body for the access check. It also gives the expected connected flag, whether the plan is
    // required, and the sentence the user reads.
    void connectWithChecks_data() {
        QTest::addColumn<Before>("before");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<int>("accessStatus");
        QTest::addColumn<QByteArray>("accessAnswer");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("planRequired");
        QTest::addColumn<QString>("message");

        // The only body that lets the access check pass; rows that refuse or fail replace it.
        const QByteArray allowed = R"({"can_start":true})";
        QTest::newRow("connects") << Before::nothing << "Frankfurt" << 200 << allowed << true
                                  << false << "";
        // An empty name with no chosen server at all; the connect stops before any request is
        // made.
        QTest::newRow("no server") << Before::noServer << "" << 200 << allowed << false << false
                                   << "Please select a server first";
        // A connect pressed while the server list is still being fetched is turned away with its
        // own sentence.
        QTest::newRow("a server still loading") << Before::serverLoading << "Frankfurt" << 200
                                                << allowed << false << false << "Loading server...";
        QTest::newRow("offline") << Before::offline << "Frankfurt" << 200 << allowed << false
                                 << false << "No internet connection. VPN cannot start.";
        // A refusal with reason plan_expired hands the backend's own sentence to the user and sets
        // planRequired.
        QTest::newRow("refused for the plan")
            << Before::nothing << "Frankfurt" << 200
            << QByteArray(R"({"can_start":false,"reason":"plan_expired",)"
                          R"("message":"Your plan has expired."})")
            << false << true << "Your plan has expired.";
        // Any other refusal reason without a message falls back to a fixed sentence, and
        // planRequired stays false.
        QTest::newRow("refused otherwise, without a sentence")
            << Before::nothing << "Frankfurt" << 200
            << QByteArray(R"({"can_start":false,"reason":"server_maintenance"})") << false << false
            << "VPN cannot start right now";
        // A non-200 answer prefixes the backend's message with "Failed to start VPN: ". For
        // example, status 422 becomes "Failed to start VPN: Access is unavailable right now."
        QTest::newRow("access check fails")
            << Before::nothing << "Frankfurt" << 422
            << QByteArray(R"({"message":"Access is unavailable right now."})") << false << false
            << "Failed to start VPN: Access is unavailable right now.";
        // The checks pass but the engine exits, and the sentence quotes the server's name.
        QTest::newRow("engine does not start")
            << Before::engineFails << "Frankfurt" << 200 << allowed << false << false
            << "There was a problem connecting to \"Frankfurt\". Please try another server.";
        // A name of only spaces counts as no name, so the sentence says "the selected server"
        // instead of a quoted blank.
        QTest::newRow("engine does not start, server without a name")
            << Before::engineFails << "  " << 200 << allowed << false << false
            << "There was a problem connecting to the selected server. Please try another "
               "server.";
    }

    // What the user reads for each way a connect can end, whichever control started it.
    void connectWithChecks() {
        QFETCH(Before, before);
        QFETCH(QString, serverName);
        QFETCH(int, accessStatus);
        QFETCH(QByteArray, accessAnswer);
        QFETCH(bool, connected);
        QFETCH(bool, planRequired);
        QFETCH(QString, message);
        // This replaces the default answer from allowAccess with the row's status and body, for
        // every access-status request this row makes.
        fixture_->backend.server.always("POST", "/api/device/access-status",
                                        ScriptedResponse::json(accessStatus, accessAnswer));
        VpnServer server = testServer(4);
        // The row's name overwrites the test server's, so the engine-failure rows can check how
        // the name is quoted.
        server.name = serverName;
        std::optional<VpnServer> chosen = server;
        std::optional<QCoro::Task<>> loading;
        switch (before) {
        case Before::nothing:
            break;
        case Before::noServer:
            chosen.reset();
            break;
        // The provider is rebuilt with a probe host under .invalid, a name that never resolves, so
        // its real-internet check reports offline. The resolving test in internet_checks_test.cpp
        // shows the same name giving false.
        case Before::offline: {
            VpnProvider::Options offline = fixture_->options(fastTiming());
            offline.probeHost = QStringLiteral("host.invalid");
            fixture_->provider = std::make_unique<VpnProvider>(offline);
            break;
        }
        case Before::engineFails:
            // The engine is set to exit with code 23, so the connect gets past its checks and then
            // fails to start.
            fixture_->service.standIns().set(StandIn::Engine, {{"exit", "23"}});
            break;
        // The server list request is held unanswered and a load is started, so the provider sits
        // in loadingServer. The wait ends only once that state is reached and the request has
        // reached the server exactly once, so the connect below meets a load in progress.
        case Before::serverLoading: {
            ScriptedResponse slow = ScriptedResponse::json(200, "[]");
            slow.held = true;
            fixture_->backend.server.always("GET", "/api/vpn/servers", slow);
            loading = fixture_->provider->loadServer();
            QVERIFY(waitUntil([&] {
                return fixture_->provider->state() == VpnViewState::loadingServer &&
                       fixture_->backend.server.count("GET", "/api/vpn/servers") == 1;
            }));
            break;
        }
        }

        const ConnectWithChecks userConnect(fixture_->backend.api);
        // Both controls go through this one run with the chosen server. The 60-second bound covers
        // the engine-failure rows, where the engine has to start and exit.
        const ConnectOutcome outcome =
            awaitTask(userConnect.run(fixture_->provider.get(), std::nullopt, chosen), 60s);
        // The held list request is released and the load is awaited, so the load ends before
        // cleanup destroys the fixture it uses.
        if (loading) {
            fixture_->backend.server.release("GET", "/api/vpn/servers");
            awaitTask(std::move(*loading));
        }

        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.connected, connected);
        QCOMPARE(outcome.planRequired, planRequired);
        // The provider's own state has to agree with the outcome, not just the returned record.
        QCOMPARE(fixture_->provider->isConnected(), connected);
        // Only a connect that passed its checks asked the backend or started anything.
        const bool checked = before == Before::nothing || before == Before::engineFails;
        // The access check is asked exactly when the row's checks passed, and never for no server,
        // offline or a loading server.
        QCOMPARE(fixture_->backend.server.count("POST", "/api/device/access-status") > 0, checked);
        // The engine never runs unless the checks passed, the answer was 200 and the body held no
        // false. Here false is can_start false.
        if (!checked || accessStatus != 200 || accessAnswer.contains("false"))
            QVERIFY(fixture_->engineRuns().empty());
    }

    // The one-second clock changes the clock and nothing else: a view that shows the selected
    // server or the state is not asked to read them again every second.
    void clockTickNotifiesOnlyTheClock() {
        VpnProvider& vpn = *fixture_->provider;
        // This connects directly through the provider without the checks, so a running clock
        // exists before any spy is attached.
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::connected);

        // The spies are created after the connect, so the connect's own notifications are not
        // counted. Only what the ticking clock emits is seen.
        QSignalSpy clock(&vpn, &VpnProvider::connectionTimeChanged);
        // QSignalSpy is a QObject and cannot be copied or moved, so each spy lives behind a
        // unique_ptr inside the vector.
        std::vector<std::pair<const char*, std::unique_ptr<QSignalSpy>>> others;
        const auto watch = [&](const char* name, auto signal) {
            others.emplace_back(name, std::make_unique<QSignalSpy>(&vpn, signal));
        };
        watch("stateChanged", &VpnProvider::stateChanged);
        watch("runningChanged", &VpnProvider::runningChanged);
        watch("connectedChanged", &VpnProvider::connectedChanged);
        watch("errorChanged", &VpnProvider::errorChanged);
        watch("errorCodeChanged", &VpnProvider::errorCodeChanged);
        watch("vpnIpChanged", &VpnProvider::vpnIpChanged);
        watch("selectedServerChanged", &VpnProvider::selectedServerChanged);

        // At least two ticks within 10 seconds prove the clock is running, and the time it shows
        // must have moved off 00:00.
        QVERIFY(waitUntil([&] { return clock.size() >= 2; }, 10s));
        QVERIFY(vpn.connectionTime() != QStringLiteral("00:00"));
        // QVERIFY2 names the notification that fired, so a failure says which one it was.
        for (const auto& [name, spy] : others)
            QVERIFY2(spy->isEmpty(), name);
    }

    // The process's one HTTP client keeps no cookies: what one answer sets never rides along
    // on a later request, to the backend or anywhere else.
    void theHttpClientKeepsNoCookies() {
        // A separate server, not the fixture's backend, answers every request with a Set-Cookie
        // header.
        TestHttpServer server;
        ScriptedResponse setsCookie = ScriptedResponse::json(200, R"({"id":7})");
        setsCookie.headers = {{"Set-Cookie", "session=secret; Path=/"}};
        server.always("GET", "/api/me", setsCookie);
        // The client under test is built from the fixture's storage and online flag, pointed at
        // this server's address.
        const BackendAccess clients = BackendAccess::create(
            {fixture_->backend.storage, server.baseUrl().toString(), fixture_->backend.online});

        // The first request receives the cookie. The second would carry it back if any cookie
        // store kept it.
        for (int request = 0; request < 2; ++request)
            awaitTask(clients.client->get(server.baseUrl().resolved(QUrl("/api/me")), {}));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().header("Cookie"), QByteArray());
    }

private:
    // This is the default access answer for every test; connectWithChecks replaces it per row.
    void allowAccess() {
        fixture_->backend.server.always("POST", "/api/device/access-status",
                                        ScriptedResponse::json(200, R"({"can_start":true})"));
    }

    std::unique_ptr<VpnFixture> fixture_;
};

// main runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ConnectionStateTest)
#include "connection_state_test.moc"
