// The HTTP path: responses of any status come back, transport failures become the
// ApiException of their row, and the connectivity probe tells offline from unreachable.
#include "backend_access/backend_fixture.h"
#include "exceptions/api_exception.h"
#include "services/api_client.h"
#include "services/network_service.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// A name that the system resolver can never answer (reserved top-level domain).
const QString kUnresolvable = QStringLiteral("zuvo-probe.invalid");

} // namespace

// Each test makes its own server or refusing port, so no state carries from one test to the next.
class ApiClientTest : public QObject {
    Q_OBJECT

private slots:
    // A 500 still resolves as a response, not an exception; the test expects header lookup to
    // ignore case, as "x-trace" finds "X-Trace".
    void returnsResponsesOfAnyStatusWithHeadersAndBody() {
        TestHttpServer server;
        server.on("GET", "/api/plans",
                  {500, {{"Content-Type", "text/plain"}, {"X-Trace", "t-1"}}, "broken"});
        ApiClient client;
        const ApiResponse response =
            awaitTask(client.get(QUrl(server.baseUrl().toString() + "/api/plans?page=2"),
                                 {{"Accept", "application/json"}}));
        QCOMPARE(response.statusCode, 500);
        QCOMPARE(response.header("x-trace"), QByteArray("t-1"));
        QCOMPARE(response.body, QByteArray("broken"));
        // The query given in the URL reaches the server as its own field, apart from the path.
        QCOMPARE(server.requests().at(0).query, QByteArray("page=2"));
        QCOMPARE(server.requests().at(0).header("Accept"), QByteArray("application/json"));
    }

    // The body and Content-Type header go out exactly as the caller passed them.
    void postsTheCallersBodyAndHeaders() {
        TestHttpServer server;
        server.on("POST", "/api/device/usage", ScriptedResponse::json(200, "{}"));
        ApiClient client;
        awaitTask(client.post(QUrl(server.baseUrl().toString() + "/api/device/usage"),
                              R"({"device_uid":"d"})", {{"Content-Type", "application/json"}}));
        const RecordedRequest& request = server.requests().at(0);
        QCOMPARE(request.body, QByteArray(R"({"device_uid":"d"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // Query and fragment are dropped, so a token in the URL stays out of the log label.
    void logLabelsCarryNoQueryString() {
        QCOMPARE(ApiClient::logLabelFor("GET", QUrl("https://api.example/api/me?token=secret#x")),
                 QStringLiteral("GET https://api.example/api/me"));
    }

    void waitsFifteenSecondsByDefault() { QCOMPARE(ApiClient().timeout(), 15000ms); }

    // Rows pair a failure with the probe host. localhost resolves, so a refused connection reads
    // as the server being down. The .invalid host never resolves, so the same refusal reads as no
    // internet.
    void transportFailures_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("probeHost");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");

        QTest::newRow("refused while online") << "refused"
                                              << "localhost" << int(ApiErrorType::serverUnavailable)
                                              << "Something went wrong. Please wait and try again.";
        QTest::newRow("refused while offline")
            << "refused" << kUnresolvable << int(ApiErrorType::noInternet)
            << "There is no internet connection.";
        // The server accepts the request but never answers, so the client's 500ms limit fires.
        QTest::newRow("never answers")
            << "silent"
            << "localhost" << int(ApiErrorType::timeout)
            << "The server is taking too long to respond. Please try again.";
        // Still serverUnavailable, but with its own message for the failed secure connection.
        QTest::newRow("self-signed certificate")
            << "tls"
            << "localhost" << int(ApiErrorType::serverUnavailable)
            << "A secure connection could not be established. Please try again.";
    }

    void transportFailures() {
        QFETCH(QString, target);
        QFETCH(QString, probeHost);
        QFETCH(int, type);
        QFETCH(QString, message);

        std::unique_ptr<TestHttpServer> server;
        QUrl url;
        // No server object here: the URL points at a port from refusingPort.
        if (target == "refused") {
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/me").arg(refusingPort()));
        } else {
            // The flag picks TLS. Both rows register a route that never answers; for the tls row
            // the expected message shows the failure comes from the secure connection, not the
            // silent route.
            server = std::make_unique<TestHttpServer>(target == "tls");
            server->on("GET", "/api/me", {200, {}, {}, 0ms, /*neverAnswer=*/true});
            url = QUrl(server->baseUrl().toString() + "/api/me");
        }
        // 500ms keeps the timeout row short; the NetworkService over the row's host decides online
        // against offline.
        ApiClient client(500ms, std::make_shared<const NetworkService>(probeHost));
        const ApiException failure = expectApiException(client.get(url, {}));
        QCOMPARE(int(failure.type()), type);
        QCOMPARE(failure.message(), message);
        // Transport failures carry no HTTP status.
        QVERIFY(!failure.statusCode());
    }

    // An empty host counts as offline, like one that cannot resolve.
    void probeResolvesThroughTheSystemResolver() {
        QVERIFY(awaitTask(NetworkService(QStringLiteral("localhost")).hasInternetConnection()));
        QVERIFY(!awaitTask(NetworkService(kUnresolvable).hasInternetConnection()));
        QVERIFY(!awaitTask(NetworkService(QString()).hasInternetConnection()));
    }
};

// GUI-less main: these tests need no window.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"
