// Reading answers: the body as text by its character set, and the success-path decoding of
// the REST client and of the session store, which looks at the body before the status.
#include "exceptions/format_exception.h"
#include "services/api_client.h"
#include "testing/backend_fixture.h"

#include <QTest>

using namespace zuvo::test;

// Checks decoding at two levels: ApiResponse::text on hand-made responses, and whole requests
// against the fixture's scripted server, where the REST client and the session store must each
// turn a bad body into an ApiException with their own message.
class ResponseDecodingTest : public QObject {
    Q_OBJECT

private slots:
    void textByCharset_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // null: reading fails

        // application/json without a charset reads as UTF-8.
        QTest::newRow("json is UTF-8") << QByteArray("application/json")
                                       << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
        // A quoted charset value is accepted.
        QTest::newRow("named UTF-8, quoted") << QByteArray("text/plain; charset=\"UTF-8\"")
                                             << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
        QTest::newRow("named Latin-1") << QByteArray("application/json; charset=iso-8859-1")
                                       << QByteArray("caf\xe9") << QStringLiteral("café");
        // Any other media type without a charset reads as Latin-1, so the two UTF-8 bytes of é
        // become the two characters Ã©.
        QTest::newRow("other media type is Latin-1")
            << QByteArray("text/html") << QByteArray("caf\xc3\xa9") << QStringLiteral("cafÃ©");
        QTest::newRow("no content type is Latin-1")
            << QByteArray() << QByteArray("caf\xe9") << QStringLiteral("café");
        // A charset the reader does not know falls back to Latin-1 instead of failing.
        QTest::newRow("unknown charset is Latin-1")
            << QByteArray("application/json; charset=x-klingon") << QByteArray("caf\xe9")
            << QStringLiteral("café");
        // Bytes not valid in the chosen character set throw FormatException; they are not
        // replaced.
        QTest::newRow("invalid UTF-8 fails")
            << QByteArray("application/json") << QByteArray("caf\xe9") << QString();
        QTest::newRow("non-ASCII in US-ASCII fails")
            << QByteArray("text/plain; charset=us-ascii") << QByteArray("caf\xe9") << QString();
    }

    void textByCharset() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);

        // Status 200 and no headers; the header is added only when the row names a content type,
        // so the row without one really has none.
        ApiResponse response{200, {}, body};
        if (!contentType.isEmpty())
            response.headers.append({"content-type", contentType});
        // A null expected text marks the rows where reading must throw.
        if (text.isNull())
            QVERIFY_THROWS_EXCEPTION(FormatException, response.text());
        else
            QCOMPARE(response.text(), text);
    }

    // fetchUser for the REST client, signin for the session store; both answer 200 here,
    // and the last row shows the session store reading the body before the status.
    void malformedAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("apiMessage");
        QTest::addColumn<QString>("authMessage");

        // The REST client and the session store word the same problem differently.
        const QString empty = QStringLiteral("The server returned an empty response.");
        const QString invalidData = QStringLiteral("The server returned invalid data.");
        const QString invalidResponse = QStringLiteral("The server returned an invalid response.");
        // Empty and white-space-only bodies count as empty on both paths.
        QTest::newRow("empty") << 200 << QByteArray("application/json") << QByteArray() << empty
                               << empty;
        QTest::newRow("white space")
            << 200 << QByteArray("application/json") << QByteArray(" \r\n\t ") << empty << empty;
        // HTML, cut-off JSON and a top-level array are invalid data to the REST client and an
        // invalid response to the session store.
        QTest::newRow("html") << 200 << QByteArray("text/html")
                              << QByteArray("<html><body>Hi</body></html>") << invalidData
                              << invalidResponse;
        QTest::newRow("truncated json")
            << 200 << QByteArray("application/json") << QByteArray(R"({"id":)") << invalidData
            << invalidResponse;
        QTest::newRow("list instead of object")
            << 200 << QByteArray("application/json") << QByteArray("[1,2]") << invalidData
            << invalidResponse;
        // With status 500 the REST client answers by the status, while the session store still
        // reports the body as malformed.
        QTest::newRow("error status with html")
            << 500 << QByteArray("text/html") << QByteArray("<h1>502 Bad Gateway</h1>")
            << QStringLiteral("Something went wrong. Please wait and try again.")
            << invalidResponse;
    }

    void malformedAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, apiMessage);
        QFETCH(QString, authMessage);

        BackendFixture backend;
        backend.signIn();
        backend.server.on("GET", "/api/me", {status, {{"Content-Type", contentType}}, body});
        // Both request paths get the same scripted answer, so each row compares the two decoders
        // on identical input.
        backend.server.on("POST", "/api/login", {status, {{"Content-Type", contentType}}, body});

        QCOMPARE(expectApiException(backend.api->fetchUser()).message(), apiMessage);
        const ApiException auth = expectApiException(backend.auth->signin(
            QStringLiteral("uid"), QStringLiteral("a@b.c"), QStringLiteral("pw")));
        // The session store's error type is checked on every row, the status 500 row included.
        QCOMPARE(int(auth.type()), int(ApiErrorType::malformedResponse));
        QCOMPARE(auth.message(), authMessage);
    }

    // Answers too deep to walk, too large to hold, or with two values for one member are
    // invalid on both request paths; the limits themselves still pass.
    void hostileAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<bool>("accepted");

        // Wraps the value as member a so the top level is an object; that object is one more
        // level, which is how nestedArrays(127) makes the 128 levels of the row name.
        const auto inMember = [](const QByteArray& value) {
            return "{\"a\":" + value + "}";
        };
        QTest::newRow("nested 100,000 deep") << inMember(nestedArrays(99999)) << false << false;
        QTest::newRow("128 levels") << inMember(nestedArrays(127)) << false << true;
        QTest::newRow("129 levels") << inMember(nestedArrays(128)) << false << false;
        // A repeated member is rejected outright rather than settled by its first or last value.
        QTest::newRow("a member named twice")
            << QByteArray(R"({"id":1,"name":"a","id":2})") << false << false;
        // A body of exactly kMaxBodyBytes passes; one byte more fails.
        QTest::newRow("exactly the size limit")
            << paddedObject(ApiClient::kMaxBodyBytes) << false << true;
        QTest::newRow("one byte past the size limit")
            << paddedObject(ApiClient::kMaxBodyBytes + 1) << false << false;
        // An answer that never ends and announces no length must still fail rather than be waited
        // on.
        QTest::newRow("endless, no length announced") << QByteArray("{") << true << false;
    }

    void hostileAnswers() {
        QFETCH(QByteArray, body);
        QFETCH(bool, endless);
        QFETCH(bool, accepted);

        BackendFixture backend;
        backend.signIn();
        ScriptedResponse answer = ScriptedResponse::json(200, body);
        answer.endless = endless;
        backend.server.on("GET", "/api/me", answer);
        backend.server.on("POST", "/api/login", answer);
        auto signin = [&] {
            return backend.auth->signin("uid", "a@b.c", "pw");
        };

        if (accepted) {
            // Accepted bodies dump back to the very bytes received, on both paths.
            QCOMPARE(QByteArray::fromStdString(awaitTask(backend.api->fetchUser()).dump()), body);
            QCOMPARE(QByteArray::fromStdString(awaitTask(signin()).dump()), body);
            return;
        }
        // Every rejected body gives malformedResponse on both paths, each with its own message.
        const ApiException api = expectApiException(backend.api->fetchUser());
        QCOMPARE(int(api.type()), int(ApiErrorType::malformedResponse));
        QCOMPARE(api.message(), QStringLiteral("The server returned invalid data."));
        const ApiException auth = expectApiException(signin());
        QCOMPARE(int(auth.type()), int(ApiErrorType::malformedResponse));
        QCOMPARE(auth.message(), QStringLiteral("The server returned an invalid response."));
    }

    void objectAnswersKeepTheirMembers() {
        BackendFixture backend;
        backend.signIn();
        backend.server.on("GET", "/api/me",
                          ScriptedResponse::json(200, R"({"z":1,"a":{"n":[true,null]},"m":"é"})"));
        const JsonMap answer = awaitTask(backend.api->fetchUser());
        // z stays before a: members keep the order of the body, and é is written back unescaped.
        QCOMPARE(QByteArray::fromStdString(answer.dump()),
                 QByteArray(R"({"z":1,"a":{"n":[true,null]},"m":"é"})"));
    }
};

QTEST_GUILESS_MAIN(ResponseDecodingTest)
#include "response_decoding_test.moc"
