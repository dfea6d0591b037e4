// Non-success statuses through both request paths, answered by a real HTTP server: the REST
// client (fetchUser) and the session store (signin) with their distinct texts, and the
// rules for taking the backend's own sentence from the error body.
#include "testing/backend_fixture.h"

#include <QTest>

using namespace zuvo::test;

namespace {

// The REST client's own text for fetchUser when the body gives no sentence. For the same status,
// signin uses kAuthValidation instead, so each path has its own fallback.
const QString kApiFallback = QStringLiteral("Failed to load the user account.");
const QString kAuthValidation = QStringLiteral("Please check the submitted information.");
const QString kWrongPassword = QStringLiteral("The email or password is incorrect.");
const QString kExpired = QStringLiteral("Your session has expired. Please sign in again.");
const QString kNotAllowed = QStringLiteral("You are not allowed to perform this action.");
const QString kTimeout =
    QStringLiteral("The server is taking too long to respond. Please try again.");
const QString kWrong = QStringLiteral("Something went wrong. Please wait and try again.");

} // namespace

class StatusTranslationTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is served both to GET /api/me and to POST /api/login. The two message columns show
    // where the two paths differ for the same status and body.
    void bothVariants_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("apiMessage");
        QTest::addColumn<QString>("authMessage");

        const int validation = int(ApiErrorType::validation);
        const int unauthorized = int(ApiErrorType::unauthorized);
        // The backend sentence is trimmed of surrounding spaces.
        QTest::newRow("400 message")
            << 400 << QByteArray(R"({"message":" Bad input. "})") << validation << "Bad input."
            << "Bad input.";
        QTest::newRow("404 no sentence")
            << 404 << QByteArray("{}") << validation << kApiFallback << kAuthValidation;
        // A blank message counts as absent. The first entry of the first errors list is used,
        // trimmed, and "later" is ignored.
        QTest::newRow("409 blank message falls to errors")
            << 409 << QByteArray(R"({"message":"  ","errors":{"email":[" Taken. ","later"]}})")
            << validation << "Taken."
            << "Taken.";
        // Members of errors are read in the order sent, not sorted, so "zeta" wins over "alpha".
        QTest::newRow("422 errors in the order sent")
            << 422 << QByteArray(R"({"errors":{"zeta":["First sent."],"alpha":["Second."]}})")
            << validation << "First sent."
            << "First sent.";
        // A null message, an empty list and a null entry are all skipped, and a plain string
        // member is taken as the sentence itself.
        QTest::newRow("422 empty list and null skipped, plain text taken")
            << 422 << QByteArray(R"({"message":null,"errors":{"a":[],"b":null,"c":"Plain."}})")
            << validation << "Plain."
            << "Plain.";
        QTest::newRow("422 blank message and no errors")
            << 422 << QByteArray(R"({"message":"   "})") << validation << kApiFallback
            << kAuthValidation;
        // A numeric message is turned into its text.
        QTest::newRow("422 number as message")
            << 422 << QByteArray(R"({"message":42})") << validation << "42"
            << "42";
        // On 401 the REST client always reports an expired session, ignoring the body. signin uses
        // the backend sentence when there is one, and otherwise the wrong-password text.
        QTest::newRow("401 with sentence") << 401 << QByteArray(R"({"message":"Bad login."})")
                                           << unauthorized << kExpired << "Bad login.";
        QTest::newRow("401 without sentence")
            << 401 << QByteArray("{}") << unauthorized << kExpired << kWrongPassword;
        QTest::newRow("403 with sentence")
            << 403 << QByteArray(R"({"message":"Blocked."})") << unauthorized << "Blocked."
            << "Blocked.";
        QTest::newRow("403 without sentence")
            << 403 << QByteArray("{}") << unauthorized << kNotAllowed << kNotAllowed;
        // Timeout statuses ignore the body. Both 408 and 504 map to the timeout type.
        QTest::newRow("408") << 408 << QByteArray(R"({"message":"x"})")
                             << int(ApiErrorType::timeout) << kTimeout << kTimeout;
        QTest::newRow("504") << 504 << QByteArray("{}") << int(ApiErrorType::timeout) << kTimeout
                             << kTimeout;
        // 429 is typed as validation, but its body is ignored, and each path has its own fixed
        // text.
        QTest::newRow("429") << 429 << QByteArray(R"({"message":"Slow down"})") << validation
                             << "Too many requests. Please wait and try again."
                             << "Too many attempts. Please wait and try again.";
        // Server errors never show the body's text, so a message like "Database down" is replaced.
        QTest::newRow("500 ignores its body")
            << 500 << QByteArray(R"({"message":"Database down"})")
            << int(ApiErrorType::serverUnavailable) << kWrong << kWrong;
        QTest::newRow("503") << 503 << QByteArray("{}") << int(ApiErrorType::serverUnavailable)
                             << kWrong << kWrong;
    }

    void bothVariants() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, type);
        QFETCH(QString, apiMessage);
        QFETCH(QString, authMessage);

        // Each row uses a fresh fixture, so the routes scripted here apply to this row only.
        BackendFixture backend;
        backend.signIn();
        backend.server.on("GET", "/api/me", ScriptedResponse::json(status, body));
        backend.server.on("POST", "/api/login", ScriptedResponse::json(status, body));

        // Beyond the translated message, the exception must keep the raw HTTP status.
        const ApiException api = expectApiException(backend.api->fetchUser());
        QCOMPARE(int(api.type()), type);
        QCOMPARE(api.message(), apiMessage);
        QCOMPARE(api.statusCode(), std::optional<int>(status));

        // The session store path gets the same status and body, so its differences from the REST
        // client come from its own translation.
        const ApiException auth = expectApiException(backend.auth->signin(
            QStringLiteral("uid"), QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QCOMPARE(int(auth.type()), type);
        QCOMPARE(auth.message(), authMessage);
        QCOMPARE(auth.statusCode(), std::optional<int>(status));
    }

    // Only the REST client reads the error body as text itself; whatever it cannot read
    // leaves the endpoint's fallback.
    void unreadableErrorBodiesGiveTheFallback_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        // An empty body, non-object JSON, invalid UTF-8, nesting past the reader's depth limit,
        // and a duplicated member name are each refused as a whole. Any of them leaves the
        // fallback, never a partial message.
        QTest::newRow("empty") << QByteArray("application/json") << QByteArray() << kApiFallback;
        QTest::newRow("html") << QByteArray("text/html") << QByteArray("<h1>Oops</h1>")
                              << kApiFallback;
        QTest::newRow("list") << QByteArray("application/json") << QByteArray(R"(["Nope"])")
                              << kApiFallback;
        QTest::newRow("invalid UTF-8") << QByteArray("application/json")
                                       << QByteArray("{\"message\":\"Caf\xe9\"}") << kApiFallback;
        QTest::newRow("message nested 100,000 deep")
            << QByteArray("application/json") << "{\"message\":" + nestedArrays(100000) + "}"
            << kApiFallback;
        QTest::newRow("errors nested 100,000 deep")
            << QByteArray("application/json")
            << "{\"errors\":{\"email\":" + nestedArrays(100000) + "}}" << kApiFallback;
        QTest::newRow("message named twice")
            << QByteArray("application/json") << QByteArray(R"({"message":"A.","message":"B."})")
            << kApiFallback;
        // With the charset named, byte 0xE9 is decoded as Latin-1 é rather than being refused as
        // invalid UTF-8.
        QTest::newRow("Latin-1 named")
            << QByteArray("application/json; charset=ISO-8859-1")
            << QByteArray("{\"message\":\"Caf\xe9.\"}") << QStringLiteral("Café.");
    }

    void unreadableErrorBodiesGiveTheFallback() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);

        BackendFixture backend;
        backend.signIn();
        // The response is built by hand rather than with ScriptedResponse::json, so each row can
        // set its own Content-Type. Status 422 would otherwise use the body's sentence.
        backend.server.on("GET", "/api/me", {422, {{"Content-Type", contentType}}, body});
        QCOMPARE(expectApiException(backend.api->fetchUser()).message(), message);
    }
};

QTEST_GUILESS_MAIN(StatusTranslationTest)
#include "status_translation_test.moc"
