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

// Every phase of a probe gets 500 ms. The silent-server rows then fail within a second instead of
// waiting out the default limits.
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
    // Only a 200 whose body fits the size limit counts as an answer. Every other case gives an
    // empty result.
    void probeFetch_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answered");

        QTest::newRow("200") << 200 << QByteArray("ip=1.2.3.4\n") << false << true;
        QTest::newRow("503") << 503 << QByteArray("ip=1.2.3.4\n") << false << false;
        // The 302 points at /elsewhere, which serves a 200 ip= page. An answer here would mean the
        // redirect was followed.
        QTest::newRow("redirect to a 200 ip= page") << 302 << QByteArray() << false << false;
        // The server never responds, so the fetch gives up once the short limits run out.
        QTest::newRow("never answers") << 200 << QByteArray("ip=") << true << false;
        // The body is one byte over the default maximum, for example maxBody + 1 bytes of x, and
        // is rejected even with status 200.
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
        server.always("GET", "/elsewhere", {200, {}, "ip=1.2.3.4\n"});

        // Each fetch uses a fresh HTTP client, so nothing carries over between rows.
        const auto result = awaitTask(TunnelProbe::fetch(
            http_client::create(), server.baseUrl().resolved(QUrl("/probe")), shortLimits()));
        QCOMPARE(result.has_value(), answered);
        if (answered)
            QCOMPARE(*result, body);
        // Every fetch, whatever its outcome, asks for an uncached answer.
        QCOMPARE(server.requests().first().header("cache-control"), QByteArray("no-cache"));
        // No row, the redirect included, ever reaches the redirect target.
        QCOMPARE(server.count("GET", "/elsewhere"), 0);
    }

    // Either probe's own answer vouches for the tunnel; nothing else does. A redirect (its
    // column holds the target) or a page where the probe's text belongs is a captive portal's
    // doing, and the result says where its page is.
    void eitherProbeVouchesForTheTunnel_data() {
        QTest::addColumn<int>("traceStatus");
        QTest::addColumn<QByteArray>("traceType");
        QTest::addColumn<QByteArray>("trace");
        QTest::addColumn<int>("ipStatus");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("portal"); // path of the portal's page; empty for none

        // A full trace has many key=value lines; the ip= line among them is what vouches.
        const QByteArray cloudflare = "fl=123f4\nh=one.one.one.one\nip=2001:db8::7\nts=1718.2\n"
                                      "visit_scheme=https\nuag=Mozilla/5.0 (X11)\ncolo=FRA\n"
                                      "sliver=none\nhttp=http/1.1\nloc=DE\ntls=TLSv1.3\n"
                                      "sni=plaintext\nwarp=off\ngateway=off\nrbi=off\nkex=X25519\n";
        const QByteArray text = "text/plain";
        QTest::newRow("both answer")
            << 200 << text << cloudflare << 200 << QByteArray("203.0.113.9") << true << "";
        // A trace with an ip= line is enough on its own, even when the address probe answers 500.
        QTest::newRow("only the trace")
            << 200 << text << QByteArray("fl=1\nip=1.2.3.4\n") << 500 << QByteArray() << true << "";
        QTest::newRow("only the address")
            << 500 << text << QByteArray() << 200 << QByteArray("1.2.3.4\n") << true << "";
        // A trace without ip= fails, and so does an address probe of only whitespace.
        QTest::newRow("trace without ip=, blank address")
            << 200 << text << QByteArray("fl=1\nh=x\n") << 200 << QByteArray(" \n") << false << "";
        QTest::newRow("both fail")
            << 502 << text << QByteArray() << 504 << QByteArray() << false << "";
        // One line that is not key=value spoils the trace, and text around an address spoils the
        // address probe. Neither is taken for a portal.
        QTest::newRow("ip= among lines of another kind")
            << 200 << text << QByteArray("Welcome!\nip=1.2.3.4\n") << 200
            << QByteArray("your address: 1.2.3.4") << false << "";
        // An empty ip= value does not count, and a different key starting with ip does not stand
        // in for it.
        QTest::newRow("ip= without an address")
            << 200 << text << QByteArray("fl=1\nip=\nip_hint=1.2.3.4\n") << 503 << QByteArray()
            << false << "";
        // Both probes redirect, and the portal's page is the Location resolved against the probe's
        // server.
        QTest::newRow("both redirect to a 200 ip= page")
            << 302 << text << QByteArray("/login") << 307 << QByteArray("/login") << false
            << "/login";
        // When the redirect target is not a web address, the trace URL itself is reported as the
        // portal's page.
        QTest::newRow("redirect to what is not a web page")
            << 302 << text << QByteArray("file:///etc/passwd") << 503 << QByteArray() << false
            << "/cdn-cgi/trace";
        // A 3xx without a Location is still a portal, reported at the trace URL.
        QTest::newRow("redirect without a target")
            << 302 << text << QByteArray() << 503 << QByteArray() << false << "/cdn-cgi/trace";
        // An HTML content type marks a portal even when the body contains ip=.
        QTest::newRow("HTML where the trace is expected")
            << 200 << QByteArray("text/html; charset=utf-8")
            << QByteArray("<p>fl=1</p>\n<p>ip=1.2.3.4</p>") << 503 << QByteArray() << false
            << "/cdn-cgi/trace";
        // A body that starts with a doctype after leading spaces counts as HTML even under
        // text/plain.
        QTest::newRow("HTML without its type")
            << 200 << text << QByteArray("  <!DOCTYPE html><html>Sign in</html>") << 503
            << QByteArray() << false << "/cdn-cgi/trace";
        QTest::newRow("network authentication required")
            << 511 << QByteArray("text/html") << QByteArray("<html></html>") << 503 << QByteArray()
            << false << "/cdn-cgi/trace";
        // A good answer from the address probe outweighs a portal on the trace. The check passes
        // and no portal is reported.
        QTest::newRow("a portal on one probe, the tunnel on the other")
            << 302 << text << QByteArray("/login") << 200 << QByteArray("1.2.3.4") << true << "";
    }

    void eitherProbeVouchesForTheTunnel() {
        QFETCH(int, traceStatus);
        QFETCH(QByteArray, traceType);
        QFETCH(QByteArray, trace);
        QFETCH(int, ipStatus);
        QFETCH(QByteArray, ip);
        QFETCH(bool, up);
        QFETCH(QString, portal);
        // A 3xx answer gets a Location header only when the content is non-empty, and never a
        // body. Any other status gets the given content type and body.
        const auto answer = [](int status, const QByteArray& type, const QByteArray& content) {
            if (status >= 300 && status < 400) {
                return ScriptedResponse{
                    status, content.isEmpty() ? Headers{} : Headers{{"Location", content}}, {}};
            }
            return ScriptedResponse{status, {{"Content-Type", type}}, content};
        };
        TestHttpServer server;
        server.on("GET", "/cdn-cgi/trace", answer(traceStatus, traceType, trace));
        server.on("GET", "/", answer(ipStatus, "text/plain", ip));
        // /login serves a page that would pass as a trace, so following any redirect would turn a
        // failing row into a passing one.
        server.always("GET", "/login", {200, {}, "ip=1.2.3.4\n"});
        const TunnelProbe probe(http_client::create(),
                                server.baseUrl().resolved(QUrl("/cdn-cgi/trace")),
                                server.baseUrl().resolved(QUrl("/")), shortLimits());

        const TunnelProbe::Result result = awaitTask(probe.check());

        QCOMPARE(result.passed, up);
        QCOMPARE(result.captivePortal, !portal.isEmpty());
        QCOMPARE(result.portalUrl,
                 portal.isEmpty() ? QUrl() : server.baseUrl().resolved(QUrl(portal)));
        // Exactly one request per probe shows that no redirect was followed in any row.
        QCOMPARE(server.requests().size(), 2); // no redirect followed
        // The boolean check must agree with the full result's passed flag.
        QCOMPARE(awaitTask(probe.checkVpnInternet()), up);
    }

    void realInternetNeedsAResolvingName_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("online");
        // localhost resolves without any network, and .invalid names never resolve, so the two
        // rows stand for online and offline.
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("no such name") << "host.invalid" << false;
    }

    void realInternetNeedsAResolvingName() {
        QFETCH(QString, host);
        QFETCH(bool, online);
        // A provider built only from a backend's API and HTTP client, with the row's probe host,
        // is enough to run the real-internet check.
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
        // The check is given a 4000 ms limit. It first reports up, then down once
        // network.setUp(false) has been called.
        const PhysicalNetworkCheck check(4000ms);
        QVERIFY(awaitTask(check.hasPhysicalNetworkUp()));
        network.setUp(false);
        QVERIFY(!awaitTask(check.hasPhysicalNetworkUp()));
    }

    // The system cannot tell: the connectivity state decides, and where that cannot tell
    // either (no network manager here) the answer is "up".
    void physicalNetworkFallsBack() {
        // Pointing the interface directory at a path that does not exist makes the system read
        // fail.
        qputenv("ZUVO_VPN_SYSFS_NET_DIR", "/nonexistent/zuvo/net");
        const PhysicalNetworkCheck check(4000ms);
        // QTest fails the test if this debug message is not printed, so the read failure must be
        // logged. The message is also kept out of the output.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Internet watchdog: Linux physical adapter check "
                                                "failed: cannot read /nonexistent/zuvo/net"));
        QVERIFY(awaitTask(check.hasPhysicalNetworkUp()));
        // The variable is cleared so later tests read the real interface directory.
        qunsetenv("ZUVO_VPN_SYSFS_NET_DIR");
    }
};

// main runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(InternetChecksTest)
#include "internet_checks_test.moc"
