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
    void probeFetch_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answered");

        QTest::newRow("200") << 200 << QByteArray("ip=1.2.3.4\n") << false << true;
        QTest::newRow("503") << 503 << QByteArray("ip=1.2.3.4\n") << false << false;
        QTest::newRow("redirect not followed to a 404") << 302 << QByteArray() << false << false;
        QTest::newRow("never answers") << 200 << QByteArray("ip=") << true << false;
        QTest::newRow("over the size limit")
            << 200 << QByteArray(TunnelProbe::Limits().maxBody + 1, 'x') << false << false;
    }

    void probeFetch() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, answered);
        TestHttpServer server;
        ScriptedResponse response{status, {}, body};
        if (status == 302)
            response.headers = {{"Location", "/elsewhere"}};
        response.neverAnswer = silent;
        server.on("GET", "/probe", response);

        const auto result = awaitTask(TunnelProbe::fetch(
            http_client::create(), server.baseUrl().resolved(QUrl("/probe")), shortLimits()));
        QCOMPARE(result.has_value(), answered);
        if (answered)
            QCOMPARE(*result, body);
        QCOMPARE(server.requests().first().header("cache-control"), QByteArray("no-cache"));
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
