// The session store against a scripted backend: when a token is renewed, what each refresh
// answer does to the stored session, concurrent renewals, and the authentication requests.
#include "providers/auth_provider.h"
#include "testing/backend_fixture.h"
#include "testing/device_channel.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// The four storage keys that make up one session; the refresh tests check that these keys are all
// present or all gone after each answer.
const QStringList kSessionKeys = {"access_token", "refresh_token", "expires_at", "user"};

// Builds a 200 JSON answer by plain concatenation, with no escaping. extra must start with a
// comma: for example, extra `,"expiresInMinutes":30.9` gives
// `{"accessToken":"new-access","refreshToken":"refresh-2","expiresInMinutes":30.9}`. Tokens with
// quotes or backslashes would break the JSON.
ScriptedResponse refreshAnswer(const QByteArray& accessToken, const QByteArray& refreshToken,
                               const QByteArray& extra = {}) {
    return ScriptedResponse::json(200, R"({"accessToken":")" + accessToken +
                                           R"(","refreshToken":")" + refreshToken + "\"" + extra +
                                           "}");
}

// Seconds from now until an ISO time with milliseconds, which is the format inSeconds writes and
// the service stores under expires_at.
qint64 secondsUntil(const QString& isoText) {
    return QDateTime::currentDateTime().secsTo(QDateTime::fromString(isoText, Qt::ISODateWithMs));
}

// Writes a complete session (old-access, refresh-1, the given expiry, user 7). Each write is
// awaited so all four keys are in storage before the service reads them.
void storeSession(BackendFixture& backend, const QString& expiresAt) {
    awaitTask(backend.storage->write("access_token", "old-access"));
    awaitTask(backend.storage->write("refresh_token", "refresh-1"));
    awaitTask(backend.storage->write("expires_at", expiresAt));
    awaitTask(backend.storage->write("user", R"({"id":7,"email":"a@b.c"})"));
}

// ISO text for now plus the given seconds. A negative count gives a time already past, which
// forces a refresh.
QString inSeconds(int seconds) {
    return QDateTime::currentDateTime().addSecs(seconds).toString(Qt::ISODateWithMs);
}

} // namespace

class AuthServiceTest : public QObject {
    Q_OBJECT

private slots:
    // The service renews ahead of expiry. Ten seconds left already triggers a refresh, and an
    // expiry that cannot be parsed, or is empty, is treated like an expired one.
    void usesOrRenewsTheStoredToken_data() {
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("refreshes");

        QTest::newRow("an hour left") << inSeconds(3600) << "old-access" << 0;
        QTest::newRow("ten seconds left") << inSeconds(10) << "new-access" << 1;
        QTest::newRow("expired") << inSeconds(-60) << "new-access" << 1;
        QTest::newRow("unparsable expiry") << "next tuesday"
                                           << "new-access" << 1;
        QTest::newRow("no expiry") << ""
                                   << "new-access" << 1;
    }

    void usesOrRenewsTheStoredToken() {
        QFETCH(QString, expiresAt);
        QFETCH(QString, token);
        QFETCH(int, refreshes);

        BackendFixture backend;
        storeSession(backend, expiresAt);
        // The answer gives 30.9 minutes. The window checked below accepts 29 to 30 minutes, so the
        // fraction must be dropped. Rounding to 31 minutes, or taking 1854 seconds, would both
        // fail the upper bound of 1800 seconds.
        backend.server.on("POST", "/api/refresh",
                          refreshAnswer("new-access", "refresh-2", R"(,"expiresInMinutes":30.9)"));

        QCOMPARE(awaitTask(backend.auth->validAccessToken()), std::optional<QString>(token));
        // Zero refreshes for the hour-left row proves the stored token is returned without any
        // request.
        QCOMPARE(backend.server.count("POST", "/api/refresh"), refreshes);
        if (refreshes) {
            // The refresh is the only request validAccessToken makes, so it is at index 0. Its
            // body carries just the stored refresh token under a snake_case key, and it has no
            // Authorization header.
            const RecordedRequest& refresh = backend.server.requests().at(0);
            QCOMPARE(refresh.body, QByteArray(R"({"refresh_token":"refresh-1"})"));
            QVERIFY(refresh.header("Authorization").isEmpty());
            // The backend rotates refresh tokens, so the stored one must be replaced by the new
            // one.
            QCOMPARE(backend.storage->values().value("refresh_token"), QStringLiteral("refresh-2"));
            const qint64 left = secondsUntil(backend.storage->values().value("expires_at"));
            // The lower bound of 29 minutes leaves room for the time the test itself takes; the
            // failure message prints the actual seconds.
            QVERIFY2(left > 29 * 60 && left <= 30 * 60, qPrintable(QString::number(left)));
        }
    }

    void refreshAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("failure"); // empty: no failure

        // Only 401 and 403 end the session. A server error keeps it and surfaces a sentence
        // instead. A 200 whose tokens are blank, or contain whitespace, line breaks or non-ASCII
        // characters, is rejected as invalid and leaves the stored session untouched.
        QTest::newRow("401 ends the session")
            << 401 << QByteArray(R"({"message":"Revoked"})") << true << QString();
        QTest::newRow("403 ends the session") << 403 << QByteArray("{}") << true << QString();
        QTest::newRow("500 keeps the session")
            << 500 << QByteArray("{}") << false
            << QStringLiteral("Something went wrong. Please wait and try again.");
        const QString invalid = QStringLiteral("The server returned invalid authentication data.");
        QTest::newRow("answer without tokens")
            << 200 << QByteArray(R"({"accessToken":"  ","refreshToken":"r"})") << false << invalid;
        // A token goes into a header line: a line break in it would add a header of its own.
        QTest::newRow("access token with a line break")
            << 200 << QByteArray(R"({"accessToken":"abc\r\nX-Injected: 1","refreshToken":"r"})")
            << false << invalid;
        QTest::newRow("access token with a space")
            << 200 << QByteArray(R"({"accessToken":"abc def","refreshToken":"r"})") << false
            << invalid;
        // The JSON escape is decoded by the parser, so the refresh token arrives with a non-ASCII
        // letter in it.
        QTest::newRow("refresh token with a non-ASCII letter")
            << 200 << QByteArray(R"({"accessToken":"abc","refreshToken":"r\u00e9"})") << false
            << invalid;
    }

    void refreshAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cleared);
        QFETCH(QString, failure);

        BackendFixture backend;
        // An expiry one second in the past makes the first validAccessToken call go straight to
        // the refresh.
        storeSession(backend, inSeconds(-1));
        backend.server.on("POST", "/api/refresh", ScriptedResponse::json(status, body));

        // An empty failure means the session ended quietly. There is no token, and the authorized
        // headers fall back to the basic ones without a bearer.
        if (failure.isEmpty()) {
            QCOMPARE(awaitTask(backend.auth->validAccessToken()), std::nullopt);
            QCOMPARE(awaitTask(backend.auth->authorizedHeaders()), AuthService::basicHeaders());
        } else {
            // The same ApiException reaches fetchUser, because it needs the authorized headers
            // first. That is why GET /api/me is never sent.
            QCOMPARE(expectApiException(backend.auth->validAccessToken()).message(), failure);
            // The call that wanted the headers is not made.
            QCOMPARE(expectApiException(backend.api->fetchUser()).message(), failure);
            QCOMPARE(backend.server.count("GET", "/api/me"), 0);
        }
        // storeSession wrote all four keys, so this checks that all were removed when cleared and
        // none when kept.
        for (const QString& key : kSessionKeys)
            QCOMPARE(backend.storage->values().contains(key), !cleared);
    }

    // A null lifetime falls back to fifteen minutes; the window again allows for elapsed test
    // time.
    void missingLifetimeMeansFifteenMinutes() {
        BackendFixture backend;
        storeSession(backend, inSeconds(-1));
        backend.server.on("POST", "/api/refresh",
                          refreshAnswer("new-access", "refresh-2", R"(,"expiresInMinutes":null)"));
        awaitTask(backend.auth->validAccessToken());
        const qint64 left = secondsUntil(backend.storage->values().value("expires_at"));
        QVERIFY2(left > 14 * 60 && left <= 15 * 60, qPrintable(QString::number(left)));
    }

    // A refresh token of only spaces counts as absent. No refresh is tried, refreshTokens fails
    // with the expired-session sentence, and the server sees no request at all.
    void noRefreshTokenMeansNoSessionAndNoRequest() {
        BackendFixture backend;
        awaitTask(backend.storage->write("access_token", "old-access"));
        awaitTask(backend.storage->write("refresh_token", "   "));
        QCOMPARE(awaitTask(backend.auth->validAccessToken()), std::nullopt);
        QCOMPARE(expectApiException(backend.auth->refreshTokens()).message(),
                 QStringLiteral("Your session has expired. Please sign in again."));
        QVERIFY(backend.server.requests().isEmpty());
    }

    // The backend rotates refresh tokens: a second request with the same one would be
    // refused and end the session. Two stores of the same storage share one renewal.
    void concurrentRenewalsSendOneRefresh() {
        BackendFixture backend;
        storeSession(backend, inSeconds(-1));
        // The 300 ms delay keeps the first refresh in flight while the second caller arrives. The
        // 401 registered next stands for the refusal a second refresh would meet; the count of
        // refresh requests below confirms only one went out.
        ScriptedResponse slow = refreshAnswer("new-access", "refresh-2");
        slow.delay = 300ms;
        backend.server.on("POST", "/api/refresh", slow);
        backend.server.on("POST", "/api/refresh", ScriptedResponse::json(401, "{}"));
        backend.server.on("GET", "/api/me", ScriptedResponse::json(200, R"({"id":7})"));
        // A separate BackendAccess over the same storage, server URL and online state. Sharing the
        // renewal therefore has to work across store instances, not only within one.
        const auto otherStore =
            BackendAccess::create(
                {backend.storage, backend.server.baseUrl().toString(), backend.online, 15000ms})
                .auth;

        // Both tasks start before either is awaited. fetchUser renews through backend.auth, and
        // the other store renews through its own instance.
        auto first = backend.api->fetchUser();
        auto second = otherStore->validAccessToken();
        QCOMPARE(awaitTask(std::move(first)).value("id", 0), 7);
        QCOMPARE(awaitTask(std::move(second)), std::optional<QString>("new-access"));
        // A caller arriving after the renewal finds the renewed token.
        QCOMPARE(awaitTask(backend.auth->validAccessToken()), std::optional<QString>("new-access"));

        // After the single refresh, the last request is GET /api/me. It must carry the renewed
        // token in both Authorization and X-Authorization.
        QCOMPARE(backend.server.count("POST", "/api/refresh"), 1);
        QCOMPARE(backend.server.requests().last().header("Authorization"),
                 QByteArray("Bearer new-access"));
        QCOMPARE(backend.server.requests().last().header("X-Authorization"),
                 QByteArray("Bearer new-access"));
    }

    // A sign-in or sign-out that lands while a refresh is on its way decides the session: the
    // late answer about the old one, refused or renewed, leaves what they stored alone.
    void sessionReplacedDuringRefreshIsKept_data() {
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<bool>("signInMeanwhile");
        QTest::addColumn<std::optional<QString>>("token");

        const std::optional<QString> fresh(QStringLiteral("fresh-access"));
        // The expected token is whatever the meanwhile sign-in or sign-out left, never
        // renewed-access: nullopt after a sign-out, even when the refresh succeeded.
        QTest::newRow("refused, signed in meanwhile") << 401 << true << fresh;
        QTest::newRow("renewed, signed in meanwhile") << 200 << true << fresh;
        QTest::newRow("refused, signed out meanwhile") << 401 << false << std::optional<QString>();
        QTest::newRow("renewed, signed out meanwhile") << 200 << false << std::optional<QString>();
    }

    void sessionReplacedDuringRefreshIsKept() {
        QFETCH(int, refreshStatus);
        QFETCH(bool, signInMeanwhile);
        QFETCH(std::optional<QString>, token);

        BackendFixture backend;
        // The sign-in below runs while this channel answers with a machine id; it lives until the
        // end of the test.
        const DeviceChannel device(DeviceChannel::Answer::machineId);
        storeSession(backend, inSeconds(-1));
        ScriptedResponse refresh = refreshStatus == 200
                                       ? refreshAnswer("renewed-access", "renewed-refresh")
                                       : ScriptedResponse::json(401, R"({"message":"Revoked"})");
        // held keeps the refresh answer at the server until release is called. The session is then
        // replaced while the old refresh is still pending.
        refresh.held = true;
        backend.server.on("POST", "/api/refresh", refresh);
        backend.server.on("POST", "/api/login",
                          ScriptedResponse::json(200, R"({"accessToken":"fresh-access",)"
                                                      R"("refreshToken":"fresh-refresh",)"
                                                      R"("user":{"id":8,"name":"Kim"}})"));
        // The sign-in screen's holder, with a session store of its own over the same storage.
        AuthProvider signInHolder(
            BackendAccess::create(
                {backend.storage, backend.server.baseUrl().toString(), backend.online})
                .auth,
            backend.online);

        auto renewal = backend.auth->validAccessToken();
        // Waits until the refresh has actually reached the server, so the sign-in or sign-out
        // happens strictly after the renewal started.
        QVERIFY(QTest::qWaitFor([&] { return backend.server.count("POST", "/api/refresh") == 1; }));
        // signin is expected to give std::nullopt here, after which storage holds the fresh
        // session.
        if (signInMeanwhile)
            QCOMPARE(awaitTask(signInHolder.signin("kim@zuvo.test", "password", true)),
                     std::nullopt);
        else
            awaitTask(signInHolder.signout());
        // Only now does the refused or renewed answer about the old session arrive.
        backend.server.release("POST", "/api/refresh");

        // The renewal reports the session now stored, not the one it asked about.
        QCOMPARE(awaitTask(std::move(renewal)), token);
        const QHash<QString, QString> stored = backend.storage->values();
        if (signInMeanwhile) {
            // The late answer must not overwrite the fresh tokens or the new user.
            QCOMPARE(stored.value("access_token"), QStringLiteral("fresh-access"));
            QCOMPARE(stored.value("refresh_token"), QStringLiteral("fresh-refresh"));
            QVERIFY(stored.value("user").contains("Kim"));
        } else {
            for (const QString& key : kSessionKeys)
                QVERIFY2(!stored.contains(key), qPrintable(key));
        }
    }

    void authenticationRequests_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // Expected bodies show the trimming rules. Email, code and name are trimmed, while the
        // password keeps its spaces. device_uid is passed through, and signup accepts 201 as
        // success.
        QTest::newRow("signin")
            << "signin" << QByteArray("/api/login") << 200
            << QByteArray(R"({"email":"a@b.c","password":" pw ","device_uid":"uid-1"})");
        QTest::newRow("loginByCode") << "loginByCode" << QByteArray("/api/login_by_code") << 200
                                     << QByteArray(R"({"code":"K3Y","device_uid":"uid-1"})");
        QTest::newRow("signup answered 201")
            << "signup" << QByteArray("/api/signup") << 201
            << QByteArray(
                   R"({"name":"Zoë","email":"a@b.c","password":" pw ","device_uid":"uid-1"})");
        QTest::newRow("sendPasswordResetLink")
            << "sendPasswordResetLink" << QByteArray("/api/password/email") << 200
            << QByteArray(R"({"email":"a@b.c"})");
    }

    void authenticationRequests() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        BackendFixture backend;
        // A stored session makes the empty auth headers below meaningful: these requests leave it
        // out even when one exists.
        backend.signIn(); // the authentication requests never carry the session
        backend.server.on("POST", path, ScriptedResponse::json(status, R"({"ok":true})"));
        // Leading and trailing spaces here are what the expected bodies show removed from the
        // email and kept in the password.
        const QString email = QStringLiteral("  a@b.c ");
        const QString password = QStringLiteral(" pw ");
        // Argument order differs per call: signin takes the device uid first, while loginByCode
        // and signup take it last.
        QCoro::Task<JsonMap> task =
            operation == "signin"        ? backend.auth->signin("uid-1", email, password)
            : operation == "loginByCode" ? backend.auth->loginByCode(" K3Y ", "uid-1")
            : operation == "signup"
                ? backend.auth->signup(QStringLiteral(" Zoë "), email, password, "uid-1")
                : backend.auth->sendPasswordResetLink(email);
        QCOMPARE(awaitTask(std::move(task)).value("ok", false), true);

        // The scripted route is the only one called, so the request at index 0 is the
        // authentication request.
        const RecordedRequest& request = backend.server.requests().at(0);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        QVERIFY(request.header("Authorization").isEmpty());
        QVERIFY(request.header("X-Authorization").isEmpty());
    }

    // Without a sentence of the backend's, each request says what went wrong in its own words.
    void fallbackSentences_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        // Each operation has its own fallback sentence, used when the backend's message is missing
        // or blank.
        QTest::newRow("signin") << "signin" << QByteArray("/api/login") << 401
                                << "The email or password is incorrect.";
        QTest::newRow("loginByCode") << "loginByCode" << QByteArray("/api/login_by_code") << 401
                                     << "The access code is incorrect or expired.";
        QTest::newRow("signup") << "signup" << QByteArray("/api/signup") << 422
                                << "Please check the registration information.";
        QTest::newRow("sendPasswordResetLink")
            << "sendPasswordResetLink" << QByteArray("/api/password/email") << 422
            << "Failed to send the password reset link.";
    }

    void fallbackSentences() {
        QFETCH(QString, operation);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QString, message);

        BackendFixture backend;
        // A message of only spaces counts as no message, so the fallback sentence is used.
        backend.server.on("POST", path, ScriptedResponse::json(status, R"({"message":"  "})"));
        QCoro::Task<JsonMap> task =
            operation == "signin"        ? backend.auth->signin("uid", "a@b.c", "pw")
            : operation == "loginByCode" ? backend.auth->loginByCode("x", "uid")
            : operation == "signup"      ? backend.auth->signup("Zoë", "a@b.c", "pw", "uid")
                                         : backend.auth->sendPasswordResetLink("a@b.c");
        const ApiException failure = expectApiException(std::move(task));
        QCOMPARE(failure.message(), message);
        // The HTTP status stays on the exception alongside the sentence.
        QCOMPARE(failure.statusCode(), std::optional<int>(status));
    }

    void authorizedGetEndsTheSessionOn401() {
        BackendFixture backend;
        // Without a stored session, authorizedGet fails with the expired-session sentence before
        // sending anything.
        QCOMPARE(expectApiException(backend.auth->authorizedGet()).message(),
                 QStringLiteral("Your session has expired. Please sign in again."));
        QVERIFY(backend.server.requests().isEmpty());

        storeSession(backend, inSeconds(3600));
        backend.server.on("GET", "/api/me", ScriptedResponse::json(401, "{}"));
        // A 401 on the authorized request is returned as a response rather than thrown, and it
        // ends the session.
        QCOMPARE(awaitTask(backend.auth->authorizedGet()).statusCode, 401);
        // The request went out with the still-valid stored token and no refresh before it.
        QCOMPARE(backend.server.requests().at(0).header("Authorization"),
                 QByteArray("Bearer old-access"));
        // Every stored key is removed, not just the tokens.
        QVERIFY(backend.storage->values().isEmpty());
    }

    void cachedUser_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");

        // A stored user is kept only if it is a JSON object that passes the User model. Anything
        // else is dropped from storage, including a value nested 100000 arrays deep.
        QTest::newRow("valid") << R"({"id":7,"email":"a@b.c"})" << true;
        QTest::newRow("not JSON") << "{broken" << false;
        QTest::newRow("not an object") << "[1]" << false;
        QTest::newRow("fails the model") << R"({"email":"no id"})" << false;
        QTest::newRow("nested too deep")
            << QString::fromLatin1("{\"id\":7,\"code\":" + nestedArrays(100000) + "}") << false;
    }

    // getUser deletes an unusable stored user, so the key's presence matches kept.
    void cachedUser() {
        QFETCH(QString, stored);
        QFETCH(bool, kept);

        BackendFixture backend;
        awaitTask(backend.storage->write("user", stored));
        const std::optional<User> user = awaitTask(backend.auth->getUser());
        QCOMPARE(user.has_value(), kept);
        QCOMPARE(backend.storage->values().contains("user"), kept);
        if (kept) {
            // A user that was read back can be written with setUser and read again unchanged.
            awaitTask(backend.auth->setUser(*user));
            QCOMPARE(awaitTask(backend.auth->getUser()), user);
        }
    }
};

// Runs the tests under a core application without a GUI; its event loop is what awaitTask waits
// on.
QTEST_GUILESS_MAIN(AuthServiceTest)
#include "auth_service_test.moc"
