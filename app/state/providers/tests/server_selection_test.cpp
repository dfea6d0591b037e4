// The server list, its scrambled cache, the stored selection and the choice of the fastest
// server, against a scriptable backend and real sockets on 127.0.0.1.
#include "providers/vpn/server_catalog.h"
#include "services/security_key.h"
#include "testing/await_task.h"
#include "testing/silent_port.h"
#include "testing/vpn_fixture.h"

#include <QCoroTimer>
#include <QTcpServer>
#include <QTest>
#include <map>

using namespace zuvo::test;

namespace {

// Three servers in a fixed order (ids 1, 2, 3), so tests can check that both the list and the
// cache keep the backend's order and each field, not just the ids.
const QByteArray kThreeServers = R"([{"id":1,"name":"Germany","host":"de.test","port":443},)"
                                 R"({"id":2,"name":"Finland","host":"fi.test","port":443},)"
                                 R"({"id":3,"name":"Japan","host":"jp.test","port":443}])";

// Reduces servers to their ids so an order mismatch shows up in the QCOMPARE output as a plain
// list of numbers.
QList<qint64> idsOf(const QList<VpnServer>& servers) {
    QList<qint64> ids;
    for (const VpnServer& server : servers)
        ids.append(server.id);
    return ids;
}

using Delays = std::map<qint64, std::chrono::milliseconds>;

// Adds a network delay of its own per port in front of the real TCP probe.
QCoro::Task<qint64> delayedPing(Delays delays, QString host, qint64 port,
                                std::chrono::milliseconds limit) {
    // std::map::operator[] on this by-value copy gives a port that is not in the table a zero
    // delay instead of failing.
    const auto delay = delays[port];
    co_await QCoro::sleepFor(delay);
    // The probe gets only what is left of the limit after the artificial delay, so the delay and
    // the probe together stay within the caller's limit.
    auto ping = LatencyTester::tcpPing(host, port, limit - delay);
    const qint64 measured = co_await ping;
    // A negative result is a failure code and passes through unchanged; adding the delay to it
    // would turn, for example, -1 with a 40 ms delay into 39, which would look like a reachable
    // server.
    co_return measured < 0 ? measured : measured + delay.count();
}

} // namespace

class ServerSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<BackendFixture>(); }
    // The provider is destroyed before the fixture it was built from, so it never outlives the
    // backend objects passed in through its options.
    void cleanup() {
        provider_.reset();
        fixture_.reset();
    }

    void backendListIsCachedAndUsedWhileTheBackendIsDown() {
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(200, kThreeServers));
        // The first fetch succeeds and must write the cache as a side effect; the next lines check
        // that the stored value carries the scrambling tag and is not plain JSON.
        QCOMPARE(idsOf(awaitTask(provider().getServers())), QList<qint64>({1, 2, 3}));
        QCOMPARE(provider().serverList()->count(), 3);
        const QString cached = *Preferences::shared().getString(ServerCatalog::kCacheKey);
        QVERIFY(cached.startsWith(SecurityKey::kTag));

        // The same route now fails, so the next two calls can only succeed from the cache; reading
        // the name of the element at index 1 shows that fields survive the round trip as well as
        // the order.
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(500, "{}"));
        QCOMPARE(idsOf(awaitTask(provider().getServers())), QList<qint64>({1, 2, 3}));
        QCOMPARE(awaitTask(provider().getServers()).at(1).name, QStringLiteral("Finland"));
    }

    void backendDownWithoutCacheFails() {
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(500, "{}"));
        // No successful fetch happens earlier in this test, so there is nothing to fall back on
        // and the 500 surfaces as an ApiException carrying the generic sentence.
        const ApiException failure = expectApiException(provider().getServers());
        QCOMPARE(failure.message(),
                 QStringLiteral("Something went wrong. Please wait and try again."));
    }

    // Each row is a stored value that the cache loader must reject as a whole: it is unscrambled,
    // undecodable, not JSON, of the wrong shape, has a badly typed field, is nested 200 levels
    // deep, or is one character over kMaxCacheBytes.
    void damagedCacheReadsAsEmpty_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not scrambled") << R"([{"id":1}])";
        QTest::newRow("bad base64") << "ENC1:%%%";
        QTest::newRow("not JSON") << SecurityKey::encodeWithKey("[{\"id\":1");
        QTest::newRow("not a list") << SecurityKey::encodeWithKey(R"({"id":1})");
        QTest::newRow("an element not an object") << SecurityKey::encodeWithKey(R"([{"id":1},7])");
        QTest::newRow("a strict field of the wrong type")
            << SecurityKey::encodeWithKey(R"([{"id":1,"latency":"fast"}])");
        QTest::newRow("nested too deeply")
            << SecurityKey::encodeWithKey(QString(200, '[') + QString(200, ']'));
        QTest::newRow("too large")
            << QString(ServerCatalog::kMaxCacheBytes + 1, QLatin1Char('A')).prepend("ENC1:");
    }

    void damagedCacheReadsAsEmpty() {
        QFETCH(QString, stored);
        // The damaged value is written straight into preferences, bypassing the catalog.
        Preferences::shared().setString(ServerCatalog::kCacheKey, stored);
        QVERIFY(ServerCatalog::loadCachedServers().isEmpty());
        // With the backend also failing, the exception shows that a rejected cache is not used as
        // a fallback either.
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(503, "{}"));
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(provider().getServers()));
    }

    void storedSelectionSkipsTheList() {
        // A selection stored through the API before the provider exists; loading must take it as
        // is, end idle and make zero list requests.
        awaitTask(fixture_->api->setServer(testServer(7)));
        awaitTask(provider().loadServer());
        QCOMPARE(provider().selectedServer()->id, 7);
        QCOMPARE(provider().state(), VpnViewState::idle);
        QCOMPARE(fixture_->server.count("GET", "/api/vpn/servers"), 0);
    }

    void withoutSelectionTheFirstServerIsTakenAndStored() {
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(200, kThreeServers));
        // With nothing stored, the first server in backend order (id 1) is chosen, and the next
        // line reads it back through the API to show it was persisted.
        awaitTask(provider().loadServer());
        QCOMPARE(provider().selectedServer()->id, 1);
        QCOMPARE(awaitTask(fixture_->api->getServer())->id, 1);
    }

    void loadServerFailureIsAnErrorState() {
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(500, "{}"));
        // loadServer reports failure through state, error text and error code instead of throwing,
        // since awaitTask returns normally here.
        awaitTask(provider().loadServer());
        QCOMPARE(provider().state(), VpnViewState::error);
        QCOMPARE(provider().errorText(),
                 QStringLiteral("Something went wrong. Please wait and try again."));
        QCOMPARE(provider().errorCode(), std::optional(VpnErrorCode::unknown));
    }

    void fastestServerIsSelected() {
        QTcpServer slow;
        QTcpServer fast;
        QVERIFY(slow.listen(QHostAddress::LocalHost));
        QVERIFY(fast.listen(QHostAddress::LocalHost));
        SilentPort silent;
        // The JSON lists the silent port first and the fast port last, so the expected order 3, 2,
        // 1 differs from the input order 1, 2, 3: fast (15 ms plus connect time) comes before slow
        // (40 ms plus connect time), and silent has no delay but never answers.
        const Delays delays{
            {slow.serverPort(), 40ms}, {fast.serverPort(), 15ms}, {silent.port(), 0ms}};
        fixture_->server.on(
            "GET", "/api/vpn/servers",
            ScriptedResponse::json(200, QStringLiteral(R"([{"id":1,"host":"127.0.0.1","port":%1},)"
                                                       R"({"id":2,"host":"127.0.0.1","port":%2},)"
                                                       R"({"id":3,"host":"127.0.0.1","port":%3}])")
                                            .arg(silent.port())
                                            .arg(slow.serverPort())
                                            .arg(fast.serverPort())
                                            .toUtf8()));
        VpnProvider::Options options;
        options.api = fixture_->api;
        options.http = fixture_->access.http;
        options.timing = fastTiming();
        // The injected ping wraps the real TCP probe, so the measured latencies are real local
        // connects with known minimums added.
        options.ping = [delays](QString host, qint64 port, std::chrono::milliseconds limit) {
            return delayedPing(delays, std::move(host), port, limit);
        };
        // This provider is built directly, not through provider(), because it needs the ping
        // option; provider_ still holds it, so cleanup() destroys it in the same order.
        provider_ = std::make_unique<VpnProvider>(options);

        awaitTask(provider_->loadFastestServer());
        QCOMPARE(provider_->selectedServer()->id, 3);
        QCOMPARE(awaitTask(fixture_->api->getServer())->id, 3);
        const QList<VpnServer>& sorted = provider_->serverList()->servers();
        QCOMPARE(idsOf(sorted), QList<qint64>({3, 2, 1}));
        QCOMPARE(sorted.last().latency, LatencyTester::kUnreachable);
        // The fastest latency must include its 15 ms delay and stay below the slow server's, which
        // carries 40 ms.
        QVERIFY(sorted.first().latency >= 15 && sorted.first().latency < sorted.at(1).latency);
    }

    void noServersIsAnErrorState() {
        fixture_->server.on("GET", "/api/vpn/servers", ScriptedResponse::json(200, "[]"));
        // An empty list from a successful fetch is an error state and leaves no selection.
        awaitTask(provider().loadFastestServer());
        QCOMPARE(provider().state(), VpnViewState::error);
        QCOMPARE(provider().errorText(), QStringLiteral("No servers available"));
        QVERIFY(!provider().selectedServer());
    }

    // The real probe: a listener answers, a closed port refuses at once, a full one is silent.
    void tcpProbeOverRealSockets() {
        QTcpServer answering;
        QVERIFY(answering.listen(QHostAddress::LocalHost));
        SilentPort silent;
        const quint16 refusing = refusingPort();
        QList<VpnServer> servers;
        // The input order (silent, refusing, answering) is again different from the expected
        // result.
        for (const auto& [id, port] : std::vector<std::pair<qint64, quint16>>{
                 {1, silent.port()}, {2, refusing}, {3, answering.serverPort()}}) {
            VpnServer server;
            server.id = id;
            server.host = QStringLiteral("127.0.0.1");
            server.port = port;
            servers.append(server);
        }
        const LatencyTester tester(fastTiming().tcpProbeLimit);
        const QList<VpnServer> sorted = awaitTask(tester.testLatency(servers));
        // Both unreachable servers get the same latency and keep their input order (silent id 1
        // before refusing id 2), so ties do not reorder.
        QCOMPARE(idsOf(sorted), QList<qint64>({3, 1, 2}));
        // The 500 ms upper bound only guards against a local connect being counted as reachable
        // after a timeout.
        QVERIFY(sorted.first().latency >= 0 && sorted.first().latency < 500);
        QCOMPARE(sorted.at(1).latency, LatencyTester::kUnreachable);
        QCOMPARE(sorted.at(2).latency, LatencyTester::kUnreachable);
        // Port 0 cannot be connected to, so a direct tcpPing yields -1 rather than kUnreachable.
        QCOMPARE(awaitTask(LatencyTester::tcpPing(QStringLiteral("127.0.0.1"), 0,
                                                  fastTiming().tcpProbeLimit)),
                 -1);
    }

private:
    // Created on first use, so each test gets a provider bound to the fixture that init() made for
    // it.
    VpnProvider& provider() {
        if (!provider_) {
            VpnProvider::Options options;
            options.api = fixture_->api;
            options.http = fixture_->access.http;
            options.timing = fastTiming();
            provider_ = std::make_unique<VpnProvider>(options);
        }
        return *provider_;
    }

    std::unique_ptr<BackendFixture> fixture_;
    std::unique_ptr<VpnProvider> provider_;
};

QTEST_GUILESS_MAIN(ServerSelectionTest)
#include "server_selection_test.moc"
