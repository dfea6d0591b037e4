// The internet checks: the two tunnel probes and their limits, the online check, and the
// physical network check with its fallback.
#include "services/http_client.h"
#include "services/physical_network_check.h"
#include "services/tunnel_probe.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QTest>

using namespace zuvo::test;

namespace {

TunnelProbe::Limits shortLimits() {
    TunnelProbe::Limits limits;
    limits.open = 500ms;
    limits.response = 500ms;
    limits.body = 500ms;
    return limits;
}

} // namespace

class InternetChecksTest : public QObject {
    Q_OBJECT

private slots:
    // A redirect is followed: the answer is the one at its end, fetched as a second request.
    void probeFetch_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("elsewhereStatus");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("requests");

        const QByteArray ip("ip=1.2.3.4\n");
        QTest::newRow("200") << 200 << ip << false << 0 << true << ip << 1;
        QTest::newRow("503") << 503 << ip << false << 0 << false << QByteArray() << 1;
        QTest::newRow("redirect followed to an answer")
            << 302 << QByteArray() << false << 200 << true << QByteArray("ip=5.6.7.8\n") << 2;
        QTest::newRow("redirect followed to a 404")
            << 302 << QByteArray() << false << 404 << false << QByteArray() << 2;
        QTest::newRow("never answers")
            << 200 << QByteArray("ip=") << true << 0 << false << QByteArray() << 1;
        QTest::newRow("over the size limit")
            << 200 << QByteArray(TunnelProbe::Limits().maxBody + 1, 'x') << false << 0 << false
            << QByteArray() << 1;
    }

    void probeFetch() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(int, elsewhereStatus);
        QFETCH(bool, answered);
        QFETCH(QByteArray, answer);
        QFETCH(int, requests);
        TestHttpServer server;
        ScriptedResponse response{status, {}, body};
        if (elsewhereStatus != 0) {
            response.headers = {{"Location", "/elsewhere"}};
            server.on("GET", "/elsewhere", {elsewhereStatus, {}, QByteArray("ip=5.6.7.8\n")});
        }
        response.neverAnswer = silent;
        server.on("GET", "/probe", response);

        const auto result = awaitTask(TunnelProbe::fetch(
            http_client::create(), server.baseUrl().resolved(QUrl("/probe")), shortLimits()));
        QCOMPARE(result.has_value(), answered);
        if (answered)
            QCOMPARE(*result, answer);
        QCOMPARE(server.requests().size(), requests);
        for (const auto& request : server.requests())
            QCOMPARE(request.header("cache-control"), QByteArray("no-cache"));
    }

    void eitherProbeVouchesForTheTunnel_data() {
        QTest::addColumn<int>("traceStatus");
        QTest::addColumn<QByteArray>("trace");
        QTest::addColumn<int>("ipStatus");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<bool>("up");

        QTest::newRow("both answer")
            << 200 << QByteArray("ip=1.2.3.4") << 200 << QByteArray("1.2.3.4") << true;
        QTest::newRow("only the trace")
            << 200 << QByteArray("fl=1\nip=1.2.3.4\n") << 500 << QByteArray() << true;
        QTest::newRow("only the address")
            << 500 << QByteArray() << 200 << QByteArray("1.2.3.4\n") << true;
        QTest::newRow("trace without ip=, blank address")
            << 200 << QByteArray("fl=1\nh=x\n") << 200 << QByteArray(" \n") << false;
        QTest::newRow("both fail") << 502 << QByteArray() << 504 << QByteArray() << false;
    }

    void eitherProbeVouchesForTheTunnel() {
        QFETCH(int, traceStatus);
        QFETCH(QByteArray, trace);
        QFETCH(int, ipStatus);
        QFETCH(QByteArray, ip);
        QFETCH(bool, up);
        TestHttpServer server;
        server.on("GET", "/cdn-cgi/trace", {traceStatus, {}, trace});
        server.on("GET", "/", {ipStatus, {}, ip});
        const TunnelProbe probe(http_client::create(),
                                server.baseUrl().resolved(QUrl("/cdn-cgi/trace")),
                                server.baseUrl().resolved(QUrl("/")), shortLimits());
        QCOMPARE(awaitTask(probe.checkVpnInternet()), up);
        QCOMPARE(server.requests().size(), 2);
    }

    void realInternetNeedsAResolvingName_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("online");
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("no such name") << "host.invalid" << false;
    }

    void realInternetNeedsAResolvingName() {
        QFETCH(QString, host);
        QFETCH(bool, online);
        BackendFixture backend;
        VpnProvider::Options options;
        options.api = backend.api;
        options.http = backend.access.http;
        options.probeHost = host;
        VpnProvider vpn(options);
        QCOMPARE(awaitTask(vpn.hasRealInternet()), online);
    }

    void physicalNetwork() {
        PhysicalNetwork network;
        const PhysicalNetworkCheck check(4000ms);
        QVERIFY(awaitTask(check.hasPhysicalNetworkUp()));
        network.setUp(false);
        QVERIFY(!awaitTask(check.hasPhysicalNetworkUp()));
    }

    // The system cannot tell: the connectivity state decides, and where that cannot tell
    // either (no network manager here) the answer is "up".
    void physicalNetworkFallsBack() {
        qputenv("ZUVO_VPN_SYSFS_NET_DIR", "/nonexistent/zuvo/net");
        const PhysicalNetworkCheck check(4000ms);
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Internet watchdog: Linux physical adapter check "
                                                "failed: cannot read /nonexistent/zuvo/net"));
        QVERIFY(awaitTask(check.hasPhysicalNetworkUp()));
        qunsetenv("ZUVO_VPN_SYSFS_NET_DIR");
    }
};

QTEST_GUILESS_MAIN(InternetChecksTest)
#include "internet_checks_test.moc"
