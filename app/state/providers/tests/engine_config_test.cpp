// The engine configuration text: exact members in their order, and how each server field
// shapes it.
#include "model/vpn_server.h"
#include "providers/vpn/engine_config_builder.h"
#include "testing/vpn_fixture.h"

#include <QTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using zuvo::test::testServer;

// Each test builds the engine configuration from a server and compares the text, or parts of it
// parsed back, with the exact JSON expected.
class EngineConfigTest : public QObject {
    Q_OBJECT

private slots:
    // The data directory is set before any test, so both log paths in the expected text begin with
    // /var/lib/zuvo-test. It is removed again when the tests end.
    void initTestCase() { qputenv("ZUVO_VPN_DATA_DIR", "/var/lib/zuvo-test"); }
    void cleanupTestCase() { qunsetenv("ZUVO_VPN_DATA_DIR"); }

    // The comparison is a whole-string one. Compact output, member order, the routing rules, the
    // inbounds and the outbounds with their order must all match byte for byte.
    void wholeTextOfARealityServer() {
        const QString text =
            EngineConfigBuilder::buildWindowsXrayConfig(testServer(4), QStringLiteral("client-1"));
        const QString expected = QStringLiteral(
            R"({"log":{"loglevel":"debug","access":"/var/lib/zuvo-test/xray_access.log",)"
            R"("error":"/var/lib/zuvo-test/xray_error.log"},)"
            R"("dns":{"servers":["1.1.1.1","8.8.8.8"],"queryStrategy":"UseIPv4"},)"
            R"("routing":{"domainStrategy":"IPIfNonMatch","rules":[)"
            R"({"type":"field","ip":["geoip:private","169.254.0.0/16","224.0.0.0/4",)"
            R"("255.255.255.255/32"],"outboundTag":"direct"},)"
            R"({"type":"field","inboundTag":["tun-in"],"outboundTag":"proxy"},)"
            R"({"type":"field","protocol":["bittorrent"],"outboundTag":"block"}]},)"
            R"("inbounds":[{"tag":"tun-in","protocol":"tun","settings":{"name":"zuvo_vpn0",)"
            R"("mtu":1500,"autoRoute":false,"strictRoute":false,"stack":"gvisor",)"
            R"("address":["198.18.0.1/30"]}}],)"
            R"("outbounds":[{"tag":"proxy","protocol":"vless","settings":{"vnext":[)"
            R"({"address":"203.0.113.7","port":443,"users":[{"id":"client-1",)"
            R"("encryption":"none","flow":"xtls-rprx-vision"}]}]},)"
            R"("streamSettings":{"network":"tcp","security":"reality","realitySettings":)"
            R"({"serverName":"www.example.com","fingerprint":"chrome",)"
            R"("publicKey":"cHVibGljLWtleQ","shortId":"6ba85179"}}},)"
            R"({"tag":"direct","protocol":"freedom","settings":{}},)"
            R"({"tag":"block","protocol":"blackhole","settings":{}}]})");
        QCOMPARE(text, expected);
    }

    // Each row gives four server fields and the exact compact JSON expected for the proxy's
    // streamSettings and its first user.
    void serverFieldsShapeTheProxy_data() {
        QTest::addColumn<QString>("security");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("encryption");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("user");

        // Without reality there is no realitySettings member. A given encryption is kept, and an
        // empty flow leaves no flow member.
        QTest::newRow("tls: no reality settings") << "tls"
                                                  << "ws"
                                                  << ""
                                                  << "aes"
                                                  << R"({"network":"ws","security":"tls"})"
                                                  << R"({"id":"c","encryption":"aes"})";
        // An empty security is written as an empty string rather than dropped. An empty type
        // becomes tcp and an empty encryption becomes none.
        QTest::newRow("empty security kept, empty type is tcp")
            << ""
            << ""
            << ""
            << ""
            << R"({"network":"tcp","security":""})"
            << R"({"id":"c","encryption":"none"})";
        // With reality, realitySettings is filled from sni, fingerprint, publicKey and shortId,
        // and a non-empty flow is added to the user.
        QTest::newRow("reality with flow")
            << "reality"
            << "grpc"
            << "xtls-rprx-vision"
            << ""
            << R"({"network":"grpc","security":"reality","realitySettings":{"serverName":"sni",)"
               R"("fingerprint":"chrome","publicKey":"pk","shortId":"sid"}})"
            << R"({"id":"c","encryption":"none","flow":"xtls-rprx-vision"})";
    }

    void serverFieldsShapeTheProxy() {
        QFETCH(QString, security);
        QFETCH(QString, type);
        QFETCH(QString, flow);
        QFETCH(QString, encryption);
        QFETCH(QString, stream);
        QFETCH(QString, user);

        // Host, port and the reality fields are set in every row, so only the security value
        // decides whether realitySettings appears.
        VpnServer server;
        server.host = QStringLiteral("vpn.example.net");
        server.port = 8443;
        server.security = security;
        server.type = type;
        server.flow = flow;
        server.encryption = encryption;
        server.sni = QStringLiteral("sni");
        server.fingerprint = QStringLiteral("chrome");
        server.publicKey = QStringLiteral("pk");
        server.shortId = QStringLiteral("sid");

        // ordered_json keeps the members in the builder's order when dumped. The plain json type
        // would sort keys and break the string comparison.
        const auto config = ordered_json::parse(
            EngineConfigBuilder::buildWindowsXrayConfig(server, QStringLiteral("c")).toStdString());
        // The first outbound is the proxy; direct and block follow it.
        const ordered_json& proxy = config["outbounds"][0];
        QCOMPARE(QString::fromStdString(proxy["streamSettings"].dump()), stream);
        const ordered_json& peer = proxy["settings"]["vnext"][0];
        QCOMPARE(QString::fromStdString(peer["users"][0].dump()), user);
        // The port must come out as the number 8443, while the address comes out as a quoted
        // string.
        QCOMPARE(QString::fromStdString(peer["port"].dump()), QStringLiteral("8443"));
        QCOMPARE(QString::fromStdString(peer["address"].dump()),
                 QStringLiteral("\"vpn.example.net\""));
    }
};

QTEST_GUILESS_MAIN(EngineConfigTest)
#include "engine_config_test.moc"
