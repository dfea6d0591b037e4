// The HTTP path: responses of any status come back, transport failures become the
// ApiException of their row, and the connectivity probe tells offline from unreachable.
#include "exceptions/api_exception.h"
#include "services/api_client.h"
#include "services/http_client.h"
#include "services/network_service.h"
#include "testing/backend_fixture.h"
#include "utils/app_logger.h"
#include "utils/file_logger.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// A name that the system resolver can never answer (reserved top-level domain).
const QString kUnresolvable = QStringLiteral("zuvo-probe.invalid");

} // namespace

// Each test builds its own server and client, so recorded requests and time limits never carry
// over between tests.
class ApiClientTest : public QObject {
    Q_OBJECT

private slots:
    // A 500 comes back as an ordinary response, not an exception; header lookup ignores case
    // ("x-trace" finds "X-Trace"), and the query in the URL reaches the server unchanged.
    void returnsResponsesOfAnyStatusWithHeadersAndBody() {
        TestHttpServer server;
        server.on("GET", "/api/plans",
                  {500, {{"Content-Type", "text/plain"}, {"X-Trace", "t-1"}}, "broken"});
        ApiClient client(http_client::create());
        const ApiResponse response =
            awaitTask(client.get(QUrl(server.baseUrl().toString() + "/api/plans?page=2"),
                                 {{"Accept", "application/json"}}));
        QCOMPARE(response.statusCode, 500);
        QCOMPARE(response.header("x-trace"), QByteArray("t-1"));
        QCOMPARE(response.body, QByteArray("broken"));
        QCOMPARE(server.requests().at(0).query, QByteArray("page=2"));
        QCOMPARE(server.requests().at(0).header("Accept"), QByteArray("application/json"));
    }

    // The body string is sent byte for byte, with the header the caller gave.
    void postsTheCallersBodyAndHeaders() {
        TestHttpServer server;
        server.on("POST", "/api/device/usage", ScriptedResponse::json(200, "{}"));
        ApiClient client(http_client::create());
        awaitTask(client.post(QUrl(server.baseUrl().toString() + "/api/device/usage"),
                              R"({"device_uid":"d"})", {{"Content-Type", "application/json"}}));
        const RecordedRequest& request = server.requests().at(0);
        QCOMPARE(request.body, QByteArray(R"({"device_uid":"d"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // The label drops both the query and the fragment, keeping scheme, host and path.
    void logLabelsCarryNoQueryString() {
        QCOMPARE(ApiClient::logLabelFor("GET", QUrl("https://api.example/api/me?token=secret#x")),
                 QStringLiteral("GET https://api.example/api/me"));
    }

    // The log names the request without its query (tokens travel there) and says where the
    // failure was caught on the next line.
    void logLinesLeaveTheQueryOut() {
        QTemporaryDir dir;
        // Logging goes to a file in a temporary directory so its text can be read back below.
        FileLogger::setFilePath(dir.filePath("ui.log"));
        FileLogger::setEnabled(true);
        AppLogger::setEnabled(true);
        // The guard switches logging off and reinitializes the file logger however the test ends,
        // so later tests do not write into this directory.
        auto restore = qScopeGuard([] {
            AppLogger::setEnabled(false);
            FileLogger::init();
        });
        TestHttpServer server;
        server.on("GET", "/api/me", ScriptedResponse::json(200, "{}"));
        // This client gets an explicit limit and a probe whose host "localhost" resolves, so the
        // refused request below is reported as seen while online.
        ApiClient client(http_client::create(), 2s,
                         std::make_shared<const NetworkService>(QStringLiteral("localhost")));
        awaitTask(client.get(QUrl(server.baseUrl().toString() + "/api/me?token=secret"), {}));
        // refusingPort gives a local port with no listener, so the connection is refused at once.
        const QString refused = QStringLiteral("http://127.0.0.1:%1/api/me").arg(refusingPort());
        expectApiException(client.get(QUrl(refused + "?token=secret"), {}));

        QFile file(dir.filePath("ui.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        QVERIFY2(!log.contains("secret"), qPrintable(log));
        // A success line reads "] GET <address without query> status=200" followed by a newline.
        QVERIFY2(log.contains("] GET " + server.baseUrl().toString() + "/api/me status=200\n"),
                 qPrintable(log));
        // A failure line gives the error name and text after "failed:", and the next line starts
        // with two spaces and "at" followed by the place the failure was caught.
        const QRegularExpression failure("\\] GET " + QRegularExpression::escape(refused) +
                                         " failed: ConnectionRefusedError: [^\\n]*\\n  at \\S");
        QVERIFY2(log.contains(failure), qPrintable(log));
    }

    // A coarse timer fires up to 5% early; the limit must never end the wait before it is due.
    // A client given no limit waits fifteen seconds for a silent backend.
    void timeLimitIsNeverCutShort_data() {
        QTest::addColumn<bool>("defaultLimit");
        QTest::addColumn<qint64>("atLeastMs");
        QTest::newRow("given two seconds") << false << qint64(2000);
        // The default row waits at least 15000ms, so this row alone makes the test take fifteen
        // seconds or more.
        QTest::newRow("default") << true << qint64(15000);
    }

    void timeLimitIsNeverCutShort() {
        QFETCH(bool, defaultLimit);
        QFETCH(qint64, atLeastMs);
        TestHttpServer server;
        ScriptedResponse silent;
        silent.neverAnswer = true;
        server.on("GET", "/api/me", silent);
        const auto client =
            defaultLimit ? std::make_unique<ApiClient>(http_client::create())
                         : std::make_unique<ApiClient>(
                               http_client::create(), 2s,
                               std::make_shared<const NetworkService>(QStringLiteral("localhost")));
        QElapsedTimer clock;
        clock.start();
        const ApiException failure =
            expectApiException(client->get(QUrl(server.baseUrl().toString() + "/api/me"), {}));
        QCOMPARE(int(failure.type()), int(ApiErrorType::timeout));
        // Only a lower bound is checked: ending late passes, ending before the limit fails.
        QVERIFY2(clock.elapsed() >= atLeastMs, qPrintable(QString::number(clock.elapsed())));
    }

    // The body is bounded while it arrives, whether its length is announced or not; the status
    // still comes back.
    void bodiesPastTheSizeLimitAreCutOff_data() {
        QTest::addColumn<qsizetype>("size"); // -1: endless, no length announced
        QTest::addColumn<bool>("tooLarge");

        // The limit is inclusive: a body of exactly kMaxBodyBytes comes back whole.
        QTest::newRow("exactly the limit") << qsizetype(ApiClient::kMaxBodyBytes) << false;
        QTest::newRow("one byte past, announced")
            << qsizetype(ApiClient::kMaxBodyBytes + 1) << true;
        QTest::newRow("endless") << qsizetype(-1) << true;
    }

    void bodiesPastTheSizeLimitAreCutOff() {
        QFETCH(qsizetype, size);
        QFETCH(bool, tooLarge);

        TestHttpServer server;
        ScriptedResponse answer{404, {{"Content-Type", "text/plain"}}, {}};
        // An endless answer gives no length, so only the running count of received bytes can stop
        // it.
        answer.endless = size < 0;
        answer.body = QByteArray(size < 0 ? 1000 : size, 'x');
        server.on("GET", "/api/plans", answer);
        ApiClient client(http_client::create());
        const ApiResponse response =
            awaitTask(client.get(QUrl(server.baseUrl().toString() + "/api/plans"), {}));
        QCOMPARE(response.statusCode, 404);
        QCOMPARE(response.bodyTooLarge, tooLarge);
        // Past the limit the body is dropped entirely rather than cut to the limit, and
        // bodyTooLarge is set; the 404 still comes back.
        QCOMPARE(response.body.size(), tooLarge ? 0 : size);
    }

    // A value that could end its header line is never sent.
    void headersCannotCarryALineBreak_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("CR LF in a value")
            << QByteArray("Authorization") << QByteArray("Bearer abc\r\nX-Injected: 1");
        QTest::newRow("LF in a value") << QByteArray("Authorization") << QByteArray("a\nb");
        // The explicit length 3 is needed, since building from a plain char pointer would stop at
        // the NUL.
        QTest::newRow("NUL in a value") << QByteArray("Authorization") << QByteArray("a\0b", 3);
        // A colon in a name would end the name early, so it is refused like a line break in a
        // value.
        QTest::newRow("colon in a name") << QByteArray("X-A: b") << QByteArray("c");
    }

    void headersCannotCarryALineBreak() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);

        TestHttpServer server;
        server.on("GET", "/api/me", ScriptedResponse::json(200, "{}"));
        ApiClient client(http_client::create());
        const ApiException failure = expectApiException(
            client.get(QUrl(server.baseUrl().toString() + "/api/me"), {{name, value}}));
        // Such a header fails before anything is sent: the type is unknown and the server records
        // no request.
        QCOMPARE(int(failure.type()), int(ApiErrorType::unknown));
        QVERIFY(server.requests().isEmpty());
    }

    // For a refused connection the probe host decides the row: a host that resolves means
    // serverUnavailable, one that cannot means noInternet.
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
        QTest::newRow("never answers")
            << "silent"
            << "localhost" << int(ApiErrorType::timeout)
            << "The server is taking too long to respond. Please try again.";
        // The server sends the headers and then closes, so the failure happens while the body is
        // read.
        QTest::newRow("body cut off after the headers")
            << "cut"
            << "localhost" << int(ApiErrorType::serverUnavailable)
            << "Something went wrong. Please wait and try again.";
        // A self-signed certificate gives the same type as other server failures but its own
        // sentence.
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
        if (target == "refused") {
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/me").arg(refusingPort()));
        } else {
            // The constructor argument turns on TLS, and only the "tls" row sets it.
            server = std::make_unique<TestHttpServer>(target == "tls");
            ScriptedResponse response = ScriptedResponse::json(200, R"({"user":{"id":1}})");
            // Each target except "cut" is scripted never to answer, so only the handshake failure
            // or the 500ms limit ends it; "cut" gets a partial answer instead.
            response.neverAnswer = target != "cut";
            response.cutShort = target == "cut";
            server->on("GET", "/api/me", response);
            url = QUrl(server->baseUrl().toString() + "/api/me");
        }
        ApiClient client(http_client::create(), 500ms,
                         std::make_shared<const NetworkService>(probeHost));
        const ApiException failure = expectApiException(client.get(url, {}));
        QCOMPARE(int(failure.type()), type);
        QCOMPARE(failure.message(), message);
        // Transport failures carry no status code, since no response was read.
        QVERIFY(!failure.statusCode());
    }

    // A redirect comes back as the answer it is: nothing is sent to the address it names.
    void redirectsAreNotFollowed() {
        TestHttpServer elsewhere;
        elsewhere.on("POST", "/collect", ScriptedResponse::json(200, "{}"));
        TestHttpServer server;
        // Following the 307 would send the password body and bearer token to the other server; its
        // empty request list shows they were never sent.
        server.on("POST", "/api/login",
                  {307, {{"Location", elsewhere.baseUrl().toString().toUtf8() + "/collect"}}, {}});
        ApiClient client(http_client::create());
        const ApiResponse response = awaitTask(
            client.post(QUrl(server.baseUrl().toString() + "/api/login"),
                        R"({"password":"secret"})", {{"Authorization", "Bearer secret-token"}}));
        QCOMPARE(response.statusCode, 307);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // The probe answers true for a name that resolves, false for the reserved .invalid name, and
    // false for an empty host rather than failing.
    void probeResolvesThroughTheSystemResolver() {
        QVERIFY(awaitTask(NetworkService(QStringLiteral("localhost")).hasInternetConnection()));
        QVERIFY(!awaitTask(NetworkService(kUnresolvable).hasInternetConnection()));
        QVERIFY(!awaitTask(NetworkService(QString()).hasInternetConnection()));
    }
};

// Runs the tests without a GUI on the core event loop the awaited calls need.
QTEST_GUILESS_MAIN(ApiClientTest)
#include "api_client_test.moc"
