// The connect and disconnect sequences, the running-state query and the restore of the
// connection state holder, over the real channel wrapper, native handler and engine service
// with the stand-ins.
#include "providers/vpn/connection_clock.h"
#include "providers/vpn/vpn_state_store.h"
#include "services/security_key.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <fstream>

using namespace zuvo::test;
using zuvo::channel::MethodCall;
using zuvo::channel::MethodResult;
using zuvo::test_support::StandIn;

namespace {

const std::string kHost = "203.0.113.7";

// Swallows the answer of a call the test makes on its own.
class IgnoredResult : public MethodResult {
public:
    // Each outcome is dropped, so the extra stop the test sends into the real handler has nobody
    // waiting on its answer.
    void success(nlohmann::json) override {}
    void error(std::string, std::string, nlohmann::json) override {}
    void notImplemented() override {}
};

} // namespace

// Each data slot with the _data suffix feeds its rows one at a time into the slot of the same
// name.
class ConnectSequenceTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function and each data row, so each
    // starts with a fresh VpnFixture and its provider.
    void init() { fixture_ = std::make_unique<VpnFixture>(); }
    void cleanup() { fixture_.reset(); }

    void connectThenDisconnect() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QVERIFY(vpn.isRunning());
        QVERIFY(vpn.connectedAt());
        QCOMPARE(vpn.vpnIp(), QString::fromStdString(kHost));
        QVERIFY(vpn.watchdog().isActive());
        QVERIFY(fixture_->engineRunning());
        // One connect makes two route helper runs in this order: a stop that removes any leftover
        // route for the host, then the start that adds it.
        QCOMPARE(fixture_->routeRuns(), Calls({{"stop", kHost}, {"start", kHost}}));
        // The engine got the configuration built for this server and identifier.
        const std::string runtime = zuvo::test_support::readWholeFile(fixture_->service.dataDir() /
                                                                      "xray_config_runtime.json");
        // With no user given, and a server that has no identifier of its own, the identifier here
        // can only come from the stored device preference that
        // withoutClientIdentifierNothingStarts removes.
        QVERIFY(runtime.find("device-client-uuid") != std::string::npos);
        QVERIFY(runtime.find(kHost) != std::string::npos);
        // VpnStateStore::read gives the saved values back decoded, while the raw vpn_ip preference
        // starts with SecurityKey::kTag, so the address is not stored as plain text.
        const VpnStateStore::Saved saved = VpnStateStore::read();
        QCOMPARE(saved.serverId, std::optional<qint64>(4));
        QCOMPARE(saved.vpnIp, QString::fromStdString(kHost));
        QVERIFY(Preferences::shared().getString("vpn_ip")->startsWith(SecurityKey::kTag));

        awaitTask(vpn.stopVpn());
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QVERIFY(!vpn.isRunning());
        // After a stop the clock text falls back to 00:00 and the address to "-".
        QCOMPARE(vpn.connectionTime(), QStringLiteral("00:00"));
        QCOMPARE(vpn.vpnIp(), QStringLiteral("-"));
        QVERIFY(!vpn.watchdog().isActive());
        QVERIFY(!fixture_->engineRunning());
        // Only the last run is checked: the disconnect adds one stop for the host after the
        // connect's two runs.
        QCOMPARE(fixture_->routeRuns().back(), std::vector<std::string>({"stop", kHost}));
        // All four saved-connection keys must be gone, so a later restore finds nothing to pick
        // up; the key name is the failure message.
        for (const char* key : {"vpn_running", "vpn_start_time", "vpn_server_id", "vpn_ip"})
            QVERIFY2(!Preferences::shared().contains(key), key);
    }

    void secondConnectWhileOneRunsIsIgnored() {
        VpnProvider& vpn = *fixture_->provider;
        // ignoreMessage hides this debug line and also fails the test if it is never printed, so
        // the second start has to take the in-progress branch.
        QTest::ignoreMessage(QtDebugMsg, "startVpn ignored: another start is already in progress");
        // The first task is held unawaited so that the second start begins while the first is
        // still running.
        auto first = vpn.startVpn(std::nullopt, testServer(4));
        awaitTask(vpn.startVpn(std::nullopt, testServer(5)));
        awaitTask(std::move(first));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QCOMPARE(vpn.selectedServer()->id, 4);
        // One engine run and server 4 still selected show that the second call, for server 5,
        // changed nothing.
        QCOMPARE(fixture_->engineRuns().size(), 1u);
    }

    void connectWhileConnectedKeepsTheConnection() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        // The message differs from the overlapping case: the first connect has finished, so the
        // second start is turned away as already running, not as in progress.
        QTest::ignoreMessage(QtDebugMsg, "startVpn ignored: VPN is already running");
        awaitTask(vpn.startVpn(std::nullopt, testServer(5)));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QCOMPARE(vpn.selectedServer()->id, 4);
        QCOMPARE(fixture_->engineRuns().size(), 1u);
    }

    // Neither the device, the user nor the server has an identifier, and the registration
    // that could bring one fails: nothing native is started.
    void withoutClientIdentifierNothingStarts() {
        // Without the device identifier, with no user and a server lacking one, only the device
        // registration is left to supply one, and it fails here.
        Preferences::shared().remove("device_xray_client_uuid");
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::error);
        QCOMPARE(vpn.errorText(),
                 QStringLiteral("The VPN account is not ready. Please try again."));
        // The code stays unknown: this failure is not a network one, unlike noInternet in
        // offlineConnectAsksForAReconnect.
        QCOMPARE(vpn.errorCode(), std::optional(VpnErrorCode::unknown));
        // startInProgress must be cleared on this failure path too, so that a later start is not
        // ignored as in progress.
        QVERIFY(!vpn.startInProgress());
        QVERIFY(fixture_->engineRuns().empty());
        // At least one registration request reached the backend; the count is not pinned, so
        // repeated attempts also pass.
        QVERIFY(fixture_->backend.server.count("POST", "/api/device/register") >= 1);
        // The clean-up after a failure removes a route that never was.
        QCOMPARE(fixture_->routeRuns(), Calls({{"stop", kHost}}));
    }

    // Rows follow the fallback order, and an empty string means that source is absent. In row two,
    // for example, there is no stored user identifier, the user has "user" and the server has
    // "server", so the configuration must name "user".
    void clientIdentifierFallsBackInOrder_data() {
        QTest::addColumn<QString>("userStored");
        QTest::addColumn<QString>("userUuid");
        QTest::addColumn<QString>("serverUuid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored user identifier") << "stored-user"
                                                << "user"
                                                << "server"
                                                << "stored-user";
        QTest::newRow("the user's own") << ""
                                        << "user"
                                        << "server"
                                        << "user";
        QTest::newRow("the server's") << ""
                                      << ""
                                      << "server"
                                      << "server";
    }

    void clientIdentifierFallsBackInOrder() {
        QFETCH(QString, userStored);
        QFETCH(QString, userUuid);
        QFETCH(QString, serverUuid);
        QFETCH(QString, expected);
        // Removes the device identifier so that the lower sources decide.
        Preferences::shared().remove("device_xray_client_uuid");
        // Only the first row stores a user identifier; the other rows leave that preference as the
        // fixture made it.
        if (!userStored.isEmpty())
            Preferences::shared().setString("user_xray_client_uuid", userStored);
        User user;
        user.id = 1;
        user.uuid = userUuid;
        VpnServer server = testServer(4);
        server.uuid = serverUuid;
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(user, server));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        const std::string runtime = zuvo::test_support::readWholeFile(fixture_->service.dataDir() /
                                                                      "xray_config_runtime.json");
        // The check matches compact JSON, "id":"stored-user" with no spaces; on failure the whole
        // file text is printed.
        QVERIFY2(runtime.find("\"id\":\"" + expected.toStdString() + "\"") != std::string::npos,
                 runtime.c_str());
    }

    // The engine comes up, the route is prepared, and then the engine dies: after every
    // running check has failed the connect gives up and cleans up once.
    void engineThatNeverRunsEndsInError() {
        // The wrapper keeps realHandler, so every call still reaches the real native code. Right
        // after the route helper's start it sends a stop, so the engine is gone before the running
        // checks.
        auto real = fixture_->realHandler();
        fixture_->registry().setHandler(
            "v2ray", [real](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                real->handleV2rayCall(call, std::move(result));
                // Only runHelper with action start triggers the extra stop; every other call, the
                // helper's own stop included, passes through unchanged.
                if (call.method == "runHelper" && call.arguments.value("action", "") == "start")
                    real->handleV2rayCall({"stop", nullptr}, std::make_unique<IgnoredResult>());
            });
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::error);
        QCOMPARE(vpn.errorText(),
                 QStringLiteral("The VPN could not connect in time. Please try again."));
        QVERIFY(!vpn.isRunning());
        // Three route runs: the usual stop and start, then exactly one clean-up stop, even though
        // every running check failed.
        QCOMPARE(fixture_->routeRuns(),
                 Calls({{"stop", kHost}, {"start", kHost}, {"stop", kHost}}));
        // No tunnel probe was requested, because verification comes only after the engine is found
        // running, which never happened.
        QVERIFY(fixture_->probes.server.requests().isEmpty());
    }

    // Each row pairs the text in the engine's error log with the message the user gets. The FAILED
    // TO DIAL row shows that matching ignores case, and both timeout spellings give one message.
    // Text matching no pattern gives the generic tunnel message; no text at all gives the
    // connection-problem message.
    void tunnelThatCarriesNothingEndsInError_data() {
        QTest::addColumn<QByteArray>("engineText");
        QTest::addColumn<QString>("error");
        QTest::newRow("reality verification")
            << QByteArray("REALITY: processed invalid connection: verification failed")
            << "The VPN server security verification failed.";
        QTest::newRow("refused") << QByteArray("dial tcp 203.0.113.7:443: connection refused")
                                 << "The VPN server refused the connection.";
        QTest::newRow("timeout") << QByteArray("i/o timeout")
                                 << "The VPN server did not respond in time.";
        QTest::newRow("deadline") << QByteArray("context deadline exceeded")
                                  << "The VPN server did not respond in time.";
        QTest::newRow("invalid user") << QByteArray("rejected: invalid user")
                                      << "The VPN account was rejected by the server.";
        QTest::newRow("invalid uuid") << QByteArray("Invalid UUID in request")
                                      << "The VPN account was rejected by the server.";
        QTest::newRow("failed to dial, any case") << QByteArray("transport: FAILED TO DIAL proxy")
                                                  << "The VPN could not reach the selected server.";
        QTest::newRow("anything else")
            << QByteArray("app/proxyman: something else")
            << "The VPN engine started, but the secure tunnel could not connect.";
        QTest::newRow("no engine text")
            << QByteArray() << "There was a problem connecting to the selected server.";
    }

    void tunnelThatCarriesNothingEndsInError() {
        QFETCH(QByteArray, engineText);
        QFETCH(QString, error);
        // Every tunnel probe is made to fail, so each verification attempt fails and the connect
        // ends on the engine's reported error.
        fixture_->probes.answer(false);
        // For the empty row, getXrayLastError answers null instead of the service line the client
        // program would send.
        if (engineText.isEmpty()) {
            // The client program answers the service's whole line when the engine's logs are
            // empty; a native side with nothing to say answers null.
            auto real = fixture_->realHandler();
            fixture_->registry().setHandler(
                "v2ray", [real](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                    if (call.method == "getXrayLastError")
                        return result->success(nullptr);
                    real->handleV2rayCall(call, std::move(result));
                });
        }
        // Once the tunnel is being verified, the engine's output says why it fails.
        const auto engineLog = fixture_->service.privateDir() / "xray_runtime_error.log";
        bool written = false;
        // std::exchange sets written and returns its old value, so only the first of the probe
        // requests writes the file; trunc replaces any earlier contents.
        connect(&fixture_->probes.server, &TestHttpServer::requestReceived, this, [&] {
            if (!std::exchange(written, true))
                std::ofstream(engineLog, std::ios::trunc) << engineText.toStdString();
        });

        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::error);
        QCOMPARE(vpn.errorText(), error);
        QVERIFY(!vpn.isRunning());
        QVERIFY(!fixture_->engineRunning());
        // Every verification ran, each probe once per attempt.
        QCOMPARE(fixture_->probes.server.count("GET", "/cdn-cgi/trace"), 8);
        QCOMPARE(fixture_->routeRuns().back(), std::vector<std::string>({"stop", kHost}));
    }

    void offlineConnectAsksForAReconnect() {
        // The provider is built here from the fixture's options with fast timing, so only this one
        // uses the probe host below.
        VpnProvider::Options options = fixture_->options(fastTiming());
        // The reserved .invalid top-level name never resolves, so the internet check fails as it
        // would offline.
        options.probeHost = QStringLiteral("host.invalid");
        VpnProvider vpn(options);
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        // Offline ends in reconnectRequired with noInternet rather than error, and no route helper
        // ran: the internet check comes before any route work.
        QCOMPARE(vpn.state(), VpnViewState::reconnectRequired);
        QCOMPARE(vpn.errorCode(), std::optional(VpnErrorCode::noInternet));
        QVERIFY(!vpn.startInProgress());
        QVERIFY(fixture_->routeRuns().empty());
    }

    void disconnectDuringDisconnectReturnsAtOnce() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        // The first stop is held unawaited; the state is already disconnecting when stopVpn
        // returns its task.
        auto first = vpn.stopVpn();
        QCOMPARE(vpn.state(), VpnViewState::disconnecting);
        // The second stop finishes within a second while the first still runs, and the state stays
        // disconnecting, so it did no teardown of its own.
        awaitTask(vpn.stopVpn(), 1s);
        QCOMPARE(vpn.state(), VpnViewState::disconnecting);
        awaitTask(std::move(first));
        QCOMPARE(vpn.state(), VpnViewState::idle);
        // A single stop after the connect's two runs shows that the overlapping disconnect added
        // no route work.
        QCOMPARE(fixture_->routeRuns(),
                 Calls({{"stop", kHost}, {"start", kHost}, {"stop", kHost}}));
    }

    // The route helper refuses to remove the route: the state says so, and the caller learns.
    void failedDisconnectEndsInError() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        // From here on, the route helper exits with code 3 on stop, so removing the route fails.
        fixture_->service.standIns().set(StandIn::RouteHelper, {{"stop.exit", "3"}});
        // The failure reaches the caller as a VpnChannelException thrown from awaiting stopVpn.
        QVERIFY_THROWS_EXCEPTION(VpnChannelException, awaitTask(vpn.stopVpn()));
        QCOMPARE(vpn.state(), VpnViewState::error);
        QCOMPARE(vpn.errorText(),
                 QStringLiteral("The VPN network route could not be cleaned up completely."));
        // isRunning stays true because the teardown did not finish, and userRequested is cleared
        // even though the stop was asked for.
        QVERIFY(vpn.isRunning());
        QVERIFY(!vpn.userRequested());
    }

    void runningQuerySetsTheState() {
        VpnProvider& vpn = *fixture_->provider;
        // The engine is started straight through the channel, bypassing the provider, so the
        // provider learns of it only through the query below.
        awaitTask(V2RayChannel::startVpnMethod(zuvo::test_support::kUsableEngineConfig, "allow", {},
                                               QString::fromStdString(kHost)));
        awaitTask(vpn.getVpnRunning());
        QCOMPARE(vpn.state(), VpnViewState::connected);
        // A connection found running gets a connectedAt for the clock; once it is found stopped,
        // the value is cleared.
        QVERIFY(vpn.connectedAt());
        awaitTask(V2RayChannel::safeStopWindows(QString::fromStdString(kHost)));
        awaitTask(vpn.getVpnRunning());
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QVERIFY(!vpn.connectedAt());
    }

    // Minutes are neither wrapped into hours nor capped: 75*60+3 = 4503 s reads 75:03, and 6000 s
    // reads 100:00.
    void clockText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "00:59";
        QTest::newRow("60 s") << qint64(60) << "01:00";
        QTest::newRow("75 min 3 s") << qint64(75 * 60 + 3) << "75:03";
        QTest::newRow("100 min") << qint64(100 * 60) << "100:00";
    }

    void clockText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ConnectionClock::text(std::chrono::seconds(seconds)), text);
    }

    // A UI restarted under a running engine picks up its server and start time: the clock
    // reads on from there. A saved server that left the list keeps the current selection.
    void restoreUnderARunningEngine_data() {
        // Row one restores server 5, which the list contains. Row two saves 99, which the list
        // lacks, so server 4, selected before the restore, stays.
        QTest::addColumn<qint64>("savedServerId");
        QTest::addColumn<qint64>("selectedAfter");
        QTest::newRow("saved server listed") << qint64(5) << qint64(5);
        QTest::newRow("saved server vanished") << qint64(99) << qint64(4);
    }

    void restoreUnderARunningEngine() {
        QFETCH(qint64, savedServerId);
        QFETCH(qint64, selectedAfter);
        fixture_->backend.server.on(
            "GET", "/api/vpn/servers",
            ScriptedResponse::json(200, R"([{"id":4,"host":"a.test"},{"id":5,"host":"b.test"}])"));
        VpnProvider& vpn = *fixture_->provider;
        // Server 4 is selected first, which gives the vanished row a selection to keep.
        awaitTask(vpn.updateServer(std::nullopt, testServer(4), false));
        awaitTask(V2RayChannel::startVpnMethod(zuvo::test_support::kUsableEngineConfig, "allow", {},
                                               QString::fromStdString(kHost)));
        // The start time is 100 minutes back. The restore runs a fraction of a second later, far
        // short of the 60 s needed to reach 100:01, so the clock reads 100:00.
        VpnStateStore::save(true, QDateTime::currentDateTime().addSecs(-100 * 60), savedServerId,
                            QStringLiteral("b.test"));

        awaitTask(vpn.restoreState());
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QCOMPARE(vpn.selectedServer()->id, selectedAfter);
        QCOMPARE(vpn.connectionTime(), QStringLiteral("100:00"));
        // Stops the engine the test started through the channel, since it was started outside the
        // provider.
        awaitTask(V2RayChannel::safeStopWindows(QString::fromStdString(kHost)));
    }

    void restoreWithoutEngineClearsTheSavedState() {
        fixture_->backend.server.on("GET", "/api/vpn/servers",
                                    ScriptedResponse::json(200, R"([{"id":4}])"));
        // The saved state claims a running connection, but no engine is running.
        VpnStateStore::save(true, QDateTime::currentDateTime(), 4, QStringLiteral("a.test"));
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.restoreState());
        // The restore goes by the engine, not the saved state: the provider ends idle and the
        // saved keys are removed.
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QVERIFY(!Preferences::shared().contains("vpn_running"));
        QVERIFY(!Preferences::shared().contains("vpn_ip"));
    }

    // Three overlapping restores, as start-up makes them, end in one consistent state: the
    // engine's, with the saved server and start time under a running one, nothing saved left
    // without one.
    void overlappingRestoresAgree_data() {
        QTest::addColumn<bool>("engineRunning");
        QTest::newRow("engine running") << true;
        QTest::newRow("no engine") << false;
    }

    void overlappingRestoresAgree() {
        QFETCH(bool, engineRunning);
        fixture_->backend.server.on(
            "GET", "/api/vpn/servers",
            ScriptedResponse::json(200, R"([{"id":4,"host":"a.test"},{"id":5,"host":"b.test"}])"));
        if (engineRunning) {
            awaitTask(V2RayChannel::startVpnMethod(zuvo::test_support::kUsableEngineConfig, "allow",
                                                   {}, QString::fromStdString(kHost)));
        }
        VpnStateStore::save(true, QDateTime::currentDateTime().addSecs(-100 * 60), 5,
                            QStringLiteral("b.test"));
        VpnProvider& vpn = *fixture_->provider;
        // All three are started before any is awaited, so their steps overlap as they do at
        // start-up.
        auto a = vpn.restoreState();
        auto b = vpn.restoreState();
        auto c = vpn.getVpnRunning();
        awaitTask(std::move(a));
        awaitTask(std::move(b));
        awaitTask(std::move(c));

        const VpnStateStore::Saved saved = VpnStateStore::read();
        // Under a running engine, the saved server, address and start time survive intact: 5,
        // b.test and a clock reading 100:00.
        if (engineRunning) {
            QCOMPARE(vpn.state(), VpnViewState::connected);
            QVERIFY(vpn.isRunning());
            QCOMPARE(vpn.selectedServer()->id, 5);
            QCOMPARE(vpn.connectionTime(), QStringLiteral("100:00"));
            QCOMPARE(saved.serverId, std::optional<qint64>(5));
            QCOMPARE(saved.vpnIp, QStringLiteral("b.test"));
            QVERIFY(Preferences::shared().getBool("vpn_running").value_or(false));
        } else {
            QCOMPARE(vpn.state(), VpnViewState::idle);
            QVERIFY(!vpn.isRunning());
            // Without an engine, the three calls together leave the provider idle and the saved
            // keys gone; none of them writes the keys back.
            QCOMPARE(vpn.connectionTime(), QStringLiteral("00:00"));
            QVERIFY(!Preferences::shared().contains("vpn_running"));
            QVERIFY(!Preferences::shared().contains("vpn_start_time"));
        }
        // Restoring never starts an engine of its own.
        QCOMPARE(fixture_->engineRuns().size(), engineRunning ? 1u : 0u);
        if (engineRunning)
            awaitTask(V2RayChannel::safeStopWindows(QString::fromStdString(kHost)));
    }

    // The holder may go while a connect runs: the sequence stops touching it. It asks no
    // tunnel probe and saves no connection for a holder that is gone.
    void ownerDestroyedMidConnect() {
        auto start = fixture_->provider->startVpn(std::nullopt, testServer(4));
        // waitUntil polls until the connect reaches connecting, so the provider is destroyed in
        // the middle of the sequence rather than before or after it.
        QVERIFY(waitUntil([&] { return fixture_->provider->state() == VpnViewState::connecting; }));
        // Records the probe requests made so far; the count must not grow once the provider is
        // gone.
        const auto probesBefore = fixture_->probes.server.requests().size();
        // Resetting the unique_ptr destroys the provider while its start task is still held, to be
        // awaited below.
        fixture_->provider.reset();
        awaitTask(std::move(start));
        QCOMPARE(fixture_->probes.server.requests().size(), probesBefore);
        QVERIFY(!Preferences::shared().contains("vpn_running"));
        QVERIFY(!Preferences::shared().contains("vpn_ip"));
        // Stops through the channel whatever engine the interrupted connect may have started,
        // since no provider is left to stop it.
        awaitTask(V2RayChannel::safeStopWindows(QString::fromStdString(kHost)));
    }

private:
    // Created in init and destroyed in cleanup for each slot and row; ownerDestroyedMidConnect
    // resets only the provider inside it.
    std::unique_ptr<VpnFixture> fixture_;
};

// Defines main with a QCoreApplication and no GUI; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ConnectSequenceTest)
#include "connect_sequence_test.moc"
