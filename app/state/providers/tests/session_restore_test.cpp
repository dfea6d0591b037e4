// Restoring the session: at start (init) from what the last run stored, and on demand
// (tryAutoLogin) with a fresh user record; several restores at once, and a sign-out that
// lands while one waits.
#include "testing/auth_state_fixture.h"
#include "testing/test_http_server.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// The cached record's name is what the rows expect to see whenever a restore ends signed in
// without a fresh record.
const QString kCachedUser = QStringLiteral(R"({"id":7,"name":"Cached Name"})");
// Renewal answer whose access token the rows look for after an expired token is renewed.
const QByteArray kRenewal =
    R"({"accessToken":"renewed-access","refreshToken":"renewed-refresh","expiresInMinutes":15})";

// Uses a port that refuses connections, so every request fails as it would with no network.
QString refusingUrl() {
    return QStringLiteral("http://127.0.0.1:%1").arg(refusingPort());
}

} // namespace

class SessionRestoreTest : public QObject {
    Q_OBJECT

private slots:
    void startRestoresWhatWasRemembered_data() {
        QTest::addColumn<bool>("rememberMe");
        QTest::addColumn<int>("secondsLeft"); // of the stored token; 0: no session stored
        QTest::addColumn<QString>("cachedUser");
        QTest::addColumn<int>("refreshStatus"); // 0: the machine is offline
        QTest::addColumn<QString>("token");     // in force afterwards; empty: signed out
        QTest::addColumn<QStringList>("keysLeft");

        const QStringList all = AuthStateFixture::kSessionKeys;
        const QStringList tokens = {"access_token", "refresh_token", "expires_at"};
        // Without remember-me, even a valid token and a cached user end the session, and every
        // session key is cleared.
        QTest::newRow("not remembered: the session ends")
            << false << 3600 << kCachedUser << 200 << "" << QStringList();
        QTest::newRow("usable token")
            << true << 3600 << kCachedUser << 200 << "stored-access" << all;
        QTest::newRow("expired token renewed")
            << true << -60 << kCachedUser << 200 << "renewed-access" << all;
        // A 401 on renewal clears everything, unlike the offline row below, where the expired
        // session and cached user are kept and stay in force.
        QTest::newRow("renewal refused")
            << true << -60 << kCachedUser << 401 << "" << QStringList();
        QTest::newRow("offline: the stored session and cached user stay")
            << true << -60 << kCachedUser << 0 << "stored-access" << all;
        // Offline with no cached user, nothing can be shown, so the user is signed out, but only
        // the token keys stay stored for a later attempt.
        QTest::newRow("offline without a cached user") << true << -60 << "" << 0 << "" << tokens;
        QTest::newRow("nothing stored") << true << 0 << "" << 200 << "" << QStringList();
    }

    void startRestoresWhatWasRemembered() {
        QFETCH(bool, rememberMe);
        QFETCH(int, secondsLeft);
        QFETCH(QString, cachedUser);
        QFETCH(int, refreshStatus);
        QFETCH(QString, token);
        QFETCH(QStringList, keysLeft);

        TestHttpServer server;
        const bool online = refreshStatus != 0;
        server.on("POST", "/api/refresh",
                  ScriptedResponse::json(refreshStatus, refreshStatus == 200 ? kRenewal : "{}"));
        AuthStateFixture installation(online ? server.baseUrl().toString() : refusingUrl(),
                                      online ? AuthStateFixture::Network::online
                                             : AuthStateFixture::Network::offline);
        // With no session stored, only the remember-me preference is written, so rememberMe() can
        // still be compared in the "nothing stored" row.
        if (secondsLeft != 0)
            installation.storeSession(secondsLeft, rememberMe, cachedUser);
        else
            Preferences::shared().setBool(AuthProvider::kRememberMeKey, rememberMe);
        AuthProvider& provider = *installation.provider;

        awaitTask(provider.init());
        QCOMPARE(provider.isAuthenticated(), !token.isEmpty());
        QCOMPARE(provider.token().value_or(QString()), token);
        // The preference is read back as it was in every row, including those that end signed out.
        QCOMPARE(provider.rememberMe(), rememberMe);
        if (!token.isEmpty())
            QCOMPARE(provider.user()->name, QStringLiteral("Cached Name"));
        else
            QVERIFY(!provider.hasUser());
        QCOMPARE(installation.sessionKeys(), keysLeft);
        // init must leave loading off on every path, success or failure.
        QVERIFY(!provider.isLoading());
    }

    void autoLoginRefreshesTheUserRecord_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("name"); // shown and cached afterwards

        // The first row also carries is_admin as the number 1, which must not stop the record from
        // being taken.
        QTest::newRow("fresh record")
            << 200 << QByteArray(R"({"id":7,"name":"Fresh Name","is_admin":1})") << true
            << "Fresh Name";
        // Only a 401 signs out; the server-error and unparsable rows keep the cached record and
        // stay signed in.
        QTest::newRow("refused: signed out")
            << 401 << QByteArray(R"({"message":"Unauthenticated."})") << false << "";
        QTest::newRow("server error keeps the cached record")
            << 500 << QByteArray("{}") << true << "Cached Name";
        QTest::newRow("an answer that is no record keeps the cached one")
            << 200 << QByteArray("<html>maintenance</html>") << true << "Cached Name";
        QTest::newRow("a record that does not parse keeps the cached one")
            << 200 << QByteArray(R"({"name":"No Id"})") << true << "Cached Name";
    }

    void autoLoginRefreshesTheUserRecord() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(QString, name);

        TestHttpServer server;
        server.on("GET", "/api/me", ScriptedResponse::json(status, body));
        AuthStateFixture installation(server.baseUrl().toString());
        // The stored token has an hour left, so no renewal is needed and the only request is the
        // record fetch.
        installation.storeSession(3600);
        AuthProvider& provider = *installation.provider;

        QCOMPARE(awaitTask(provider.tryAutoLogin()), signedIn);
        QCOMPARE(provider.isAuthenticated(), signedIn);
        QCOMPARE(provider.user() ? provider.user()->name : QString(), name);
        // The record request must be made with the stored access token.
        QCOMPARE(server.requests().first().header("Authorization"),
                 QByteArray("Bearer stored-access"));
        if (signedIn)
            QVERIFY(installation.storage->values().value("user").contains(name));
        else
            QVERIFY(installation.sessionKeys().isEmpty());
    }

    // "Remember me" off: nothing is restored and the stored session is left for the next
    // start to clear, but a session signed in during this run stays in force.
    void autoLoginWithoutRememberMe() {
        TestHttpServer server;
        server.on(
            "POST", "/api/login",
            ScriptedResponse::json(
                200, R"({"accessToken":"a","refreshToken":"r","user":{"id":3,"name":"Kim"}})"));
        AuthStateFixture installation(server.baseUrl().toString());
        installation.storeSession(3600, false);
        AuthProvider& provider = *installation.provider;

        // The stored session is not used, and its keys are left untouched.
        QVERIFY(!awaitTask(provider.tryAutoLogin()));
        QVERIFY(!provider.isAuthenticated());
        QCOMPARE(installation.sessionKeys(), AuthStateFixture::kSessionKeys);

        QCOMPARE(awaitTask(provider.signin("kim@zuvo.test", "password", false)), std::nullopt);
        // A session created in this run is taken as is: the request count of 1 shows that only the
        // login reached the server and no record was fetched.
        QVERIFY(awaitTask(provider.tryAutoLogin()));
        QVERIFY(provider.isAuthenticated());
        QCOMPARE(provider.user()->name, QStringLiteral("Kim"));
        QCOMPARE(server.requests().size(), 1);
    }

    // Without a usable keyring nothing can be restored or cleared: the start-up hears of it
    // (and offers to try again) instead of showing a session it cannot keep.
    void aRefusingStorageReachesTheStartUp_data() {
        QTest::addColumn<bool>("rememberMe");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    void aRefusingStorageReachesTheStartUp() {
        QFETCH(bool, rememberMe);

        AuthStateFixture installation(refusingUrl());
        // The session is stored while storage still works; storage starts failing just before the
        // provider touches it.
        installation.storeSession(3600, rememberMe);
        installation.storage->setFailing(true);
        AuthProvider& provider = *installation.provider;

        // Both rows throw from init, whatever remember-me says.
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, awaitTask(provider.init()));
        QVERIFY(!provider.isAuthenticated());
        // The tryAutoLogin case is only checked when the session was remembered.
        if (rememberMe)
            QVERIFY_THROWS_EXCEPTION(SecureStorageException, awaitTask(provider.tryAutoLogin()));
        QVERIFY(!provider.isAuthenticated());
    }

    // Start-up restores from three places at once; they share one renewal and each ends
    // signed in.
    void concurrentRestoresEachFinish() {
        TestHttpServer server;
        ScriptedResponse renewal = ScriptedResponse::json(200, kRenewal);
        // The 200 ms delay keeps the renewal in flight while all three tryAutoLogin calls start,
        // so they must join it rather than each send their own.
        renewal.delay = 200ms;
        server.on("POST", "/api/refresh", renewal);
        server.on("GET", "/api/me", ScriptedResponse::json(200, R"({"id":7,"name":"Fresh Name"})"));
        AuthStateFixture installation(server.baseUrl().toString());
        installation.storeSession(-60);
        AuthProvider& provider = *installation.provider;

        // All four tasks are created before any is awaited; awaiting them in order only collects
        // results that are already under way.
        auto restore = provider.init();
        auto first = provider.tryAutoLogin();
        auto second = provider.tryAutoLogin();
        auto third = provider.tryAutoLogin();
        awaitTask(std::move(restore));
        QVERIFY(awaitTask(std::move(first)));
        QVERIFY(awaitTask(std::move(second)));
        QVERIFY(awaitTask(std::move(third)));

        QVERIFY(provider.isAuthenticated());
        QCOMPARE(provider.token(), std::optional<QString>("renewed-access"));
        QCOMPARE(provider.user()->name, QStringLiteral("Fresh Name"));
        // One refresh request for four restores shows that the renewal was shared; there are three
        // record fetches, one for each tryAutoLogin call.
        QCOMPARE(server.count("POST", "/api/refresh"), 1);
        QCOMPARE(server.count("GET", "/api/me"), 3);
    }

    // The drawer offers "Logout" as soon as the session is in force, while the user record is
    // still being fetched: the late answer must not bring the user back.
    void signOutWhileARestoreWaits() {
        TestHttpServer server;
        ScriptedResponse slowRecord =
            ScriptedResponse::json(200, R"({"id":7,"name":"Fresh Name"})");
        // The 300 ms delay leaves room for the sign-out to complete while the record request is
        // still pending.
        slowRecord.delay = 300ms;
        server.on("GET", "/api/me", slowRecord);
        AuthStateFixture installation(server.baseUrl().toString());
        installation.storeSession(3600);
        AuthProvider& provider = *installation.provider;

        auto restore = provider.tryAutoLogin();
        // Waits until the record request has reached the server, so the sign-out is certain to
        // happen during the wait and not before it.
        QTRY_COMPARE(server.count("GET", "/api/me"), 1);
        awaitTask(provider.signout());
        // The restore reports failure once its late answer arrives after the sign-out.
        QVERIFY(!awaitTask(std::move(restore)));

        QVERIFY(!provider.isAuthenticated());
        QVERIFY(!provider.hasUser());
        QVERIFY(installation.sessionKeys().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SessionRestoreTest)
#include "session_restore_test.moc"
