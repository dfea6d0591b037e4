// The requests that return a sentence: a successful sign-in, log-in by code or sign-up becomes
// the session and outlives a restart only when it is to be remembered; a failure becomes the
// user's sentence and stores nothing; one request runs at a time.
#include "testing/auth_state_fixture.h"
#include "testing/reference_backend.h"
#include "testing/test_http_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// The generic sentence that incomplete answers must produce.
const QString kSomethingWentWrong =
    QStringLiteral("Something went wrong. Please wait and try again.");

// Sends the named request as the sign-in screens do.
QCoro::Task<std::optional<QString>> send(AuthProvider& provider, const QString& request) {
    // Row names map to calls with fixed credentials; an unknown name throws, so a misspelt row
    // fails loudly instead of sending nothing.
    if (request == "signin")
        return provider.signin(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword, true);
    if (request == "signin forgotten")
        return provider.signin(ReferenceBackend::kUserEmail, ReferenceBackend::kUserPassword,
                               false);
    if (request == "signin as administrator")
        return provider.signin(ReferenceBackend::kAdminEmail, ReferenceBackend::kAdminPassword,
                               true);
    if (request == "wrong password")
        return provider.signin(ReferenceBackend::kUserEmail, "not-the-password", true);
    // The code is sent in lower case to show that matching ignores letter case.
    if (request == "loginByCode")
        return provider.loginByCode(ReferenceBackend::kAccessCode.toLower());
    if (request == "wrong code")
        return provider.loginByCode("NOPE1234");
    if (request == "signup")
        return provider.signup("New Person", "new@zuvo.test", "new-password");
    if (request == "signup taken")
        return provider.signup("Someone", ReferenceBackend::kUserEmail, "new-password");
    if (request == "reset")
        return provider.sendPasswordResetLink(ReferenceBackend::kUserEmail);
    // Reached only by a row name that none of the branches above match.
    throw std::invalid_argument("unknown request " + request.toStdString());
}

} // namespace

class SignInRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void successBecomesTheSession_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<bool>("codePromptShown");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isAdmin");

        // Columns: the expected remember-me flag, whether the code prompt is marked as shown, and
        // the resulting name and admin flag; only code login marks the prompt.
        QTest::newRow("signin remembered") << "signin" << true << false << "Demo User" << false;
        QTest::newRow("signin not remembered")
            << "signin forgotten" << false << false << "Demo User" << false;
        QTest::newRow("administrator")
            << "signin as administrator" << true << false << "Administrator" << true;
        QTest::newRow("code, any letter case always remembered")
            << "loginByCode" << true << true << "Access Code User" << false;
        QTest::newRow("signup always remembered")
            << "signup" << true << false << "New Person" << false;
    }

    void successBecomesTheSession() {
        QFETCH(QString, request);
        QFETCH(bool, remembered);
        QFETCH(bool, codePromptShown);
        QFETCH(QString, name);
        QFETCH(bool, isAdmin);

        ReferenceBackend backend;
        AuthStateFixture installation(backend.baseUrl());
        AuthProvider& provider = *installation.provider;
        QSignalSpy changes(&provider, &AuthProvider::changed);

        // nullopt means success; a failure would return the user's sentence.
        QCOMPARE(awaitTask(send(provider, request)), std::nullopt);
        QVERIFY(provider.isAuthenticated());
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.rememberMe(), remembered);
        QCOMPARE(provider.user()->name, name);
        QCOMPARE(provider.user()->isAdmin, isAdmin);
        QVERIFY(provider.token().has_value());
        // Exactly two change notifications: one as loading starts and one when the session is set.
        QCOMPARE(changes.size(), 2); // loading, then signed in
        // All session keys are stored even when not remembered; the restart below is what ends a
        // session that is not remembered.
        QCOMPARE(installation.sessionKeys(), AuthStateFixture::kSessionKeys);
        QCOMPARE(installation.storage->values().value("access_token"), *provider.token());
        QCOMPARE(installation.preference(AuthProvider::kRememberMeKey), remembered);
        QCOMPARE(installation.preference(AuthProvider::kCodePromptShownKey).value_or(false),
                 codePromptShown);
        // Every successful request gives the user a non-empty uuid, mirrored into the shared
        // preferences.
        QVERIFY(!provider.user()->uuid.isEmpty());
        QCOMPARE(Preferences::shared().getString(AuthProvider::kUserXrayClientUuidKey),
                 provider.user()->uuid);

        // The next start keeps a remembered session and ends the other.
        AuthProvider& next = installation.start(backend.baseUrl());
        awaitTask(next.init());
        QCOMPARE(next.isAuthenticated(), remembered);
        QCOMPARE(next.hasUser(), remembered);
        QCOMPARE(installation.sessionKeys(),
                 remembered ? AuthStateFixture::kSessionKeys : QStringList());
        if (remembered)
            QCOMPARE(next.user()->name, name);
    }

    void failuresGiveTheSentenceAndStoreNothing_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("wrong password")
            << "wrong password" << true << "The email or password is incorrect.";
        QTest::newRow("wrong code")
            << "wrong code" << true << "The access code is incorrect or expired.";
        QTest::newRow("address taken, the backend's own sentence")
            << "signup taken" << true << "The email has already been taken.";
        QTest::newRow("no internet") << "signin" << false << "There is no internet connection.";
        QTest::newRow("reset without internet")
            << "reset" << false << "There is no internet connection.";
    }

    void failuresGiveTheSentenceAndStoreNothing() {
        QFETCH(QString, request);
        QFETCH(bool, online);
        QFETCH(QString, sentence);

        std::unique_ptr<ReferenceBackend> backend;
        if (online)
            backend = std::make_unique<ReferenceBackend>();
        // When offline, no backend is started and the refusing port makes every request fail with
        // a connection error.
        const QString baseUrl =
            online ? backend->baseUrl() : QStringLiteral("http://127.0.0.1:%1").arg(refusingPort());
        // The offline network mode is what turns the failed connection into the no-internet
        // sentence.
        AuthStateFixture installation(baseUrl, online ? AuthStateFixture::Network::online
                                                      : AuthStateFixture::Network::offline);
        AuthProvider& provider = *installation.provider;

        // The failure comes back as the returned sentence rather than as an exception.
        QCOMPARE(awaitTask(send(provider, request)), std::optional<QString>(sentence));
        QVERIFY(!provider.isAuthenticated());
        QVERIFY(!provider.hasUser());
        QVERIFY(!provider.isLoading());
        QVERIFY(installation.sessionKeys().isEmpty());
        // The remember-me preference is never written on failure, so it reads as absent rather
        // than false.
        QCOMPARE(installation.preference(AuthProvider::kRememberMeKey), std::nullopt);
        QVERIFY(!Preferences::shared().contains(AuthProvider::kUserXrayClientUuidKey));
    }

    void passwordResetChangesNoSession() {
        ReferenceBackend backend;
        AuthStateFixture installation(backend.baseUrl());
        AuthProvider& provider = *installation.provider;
        QSignalSpy changes(&provider, &AuthProvider::changed);

        QCOMPARE(awaitTask(send(provider, "reset")), std::nullopt);
        // The reset still toggles loading, which gives two notifications, but creates no session.
        QCOMPARE(changes.size(), 2);
        QVERIFY(!provider.isAuthenticated());
        QVERIFY(installation.sessionKeys().isEmpty());
    }

    // Answers the reference backend never gives: nothing of them may reach the storage.
    void incompleteAnswersStoreNothing_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("no tokens")
            << QByteArray(R"({"user":{"id":3,"name":"Kim"}})") << kSomethingWentWrong;
        // A refresh token made only of a space counts as missing.
        QTest::newRow("blank refresh token")
            << QByteArray(R"({"accessToken":"a","refreshToken":" ","user":{"id":3}})")
            << kSomethingWentWrong;
        QTest::newRow("no user") << QByteArray(R"({"accessToken":"a","refreshToken":"r"})")
                                 << kSomethingWentWrong;
        QTest::newRow("user without id")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","user":{"name":"Kim"}})")
            << kSomethingWentWrong;
        // A lifetime that is not a number gives its own sentence instead of the generic one.
        QTest::newRow("lifetime that is not a number")
            << QByteArray(
                   R"({"accessToken":"a","refreshToken":"r","expiresInMinutes":"soon","user":{"id":3}})")
            << QStringLiteral("The server returned invalid authentication data.");
    }

    void incompleteAnswersStoreNothing() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, sentence);

        TestHttpServer server;
        server.on("POST", "/api/login", ScriptedResponse::json(200, answer));
        AuthStateFixture installation(server.baseUrl().toString());
        AuthProvider& provider = *installation.provider;

        QCOMPARE(awaitTask(provider.signin("kim@zuvo.test", "password", true)),
                 std::optional<QString>(sentence));
        QVERIFY(!provider.isAuthenticated());
        QVERIFY(installation.sessionKeys().isEmpty());
        QCOMPARE(installation.preference(AuthProvider::kRememberMeKey), std::nullopt);
    }

    void oneRequestAtATime() {
        TestHttpServer server;
        ScriptedResponse slow = ScriptedResponse::json(
            201, R"({"accessToken":"a","refreshToken":"r","user":{"id":3,"name":"Kim"}})");
        // The 300 ms delay keeps the sign-up running while the other requests are tried.
        slow.delay = 300ms;
        server.on("POST", "/api/signup", slow);
        AuthStateFixture installation(server.baseUrl().toString());
        AuthProvider& provider = *installation.provider;
        QSignalSpy changes(&provider, &AuthProvider::changed);

        QCoro::Task<std::optional<QString>> signup =
            provider.signup("Kim", "kim@zuvo.test", "password");
        QVERIFY(provider.isLoading());
        const int changesBefore = changes.size();
        // While one request runs, each other request returns nullopt at once, without emitting a
        // change or reaching the server.
        for (const char* request : {"signin", "loginByCode", "reset"})
            QCOMPARE(awaitTask(send(provider, request)), std::nullopt);
        QCOMPARE(changes.size(), changesBefore);
        QVERIFY(provider.isLoading());

        // The first request still completes normally; the server log holds only its path.
        QCOMPARE(awaitTask(std::move(signup)), std::nullopt);
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.user()->name, QStringLiteral("Kim"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, QByteArray("/api/signup"));
    }
};

QTEST_GUILESS_MAIN(SignInRequestsTest)
#include "sign_in_requests_test.moc"
