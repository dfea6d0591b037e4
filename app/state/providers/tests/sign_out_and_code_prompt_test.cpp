// Signing out, taking over a user record a screen fetched, and when the one-time access-code
// prompt is offered.
#include "model/user.h"
#include "testing/auth_state_fixture.h"
#include "testing/reference_backend.h"
#include "testing/test_http_server.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuvo::test;

namespace {

// Preference key of the device identifier, read only to show that sign-out leaves it unchanged.
const QString kDeviceUidKey = QStringLiteral("device_uid");

// An address nothing answers on; the tests that use it send no request.
QString noBackend() {
    return QStringLiteral("http://127.0.0.1:%1").arg(refusingPort());
}

} // namespace

class SignOutAndCodePromptTest : public QObject {
    Q_OBJECT

private slots:
    void signOutEndsTheSessionButKeepsThePromptAndTheDevice() {
        ReferenceBackend backend;
        AuthStateFixture installation(backend.baseUrl());
        AuthProvider& provider = *installation.provider;
        // Code login marks the code prompt as shown and stores the user uuid, which the assertions
        // below contrast with what sign-out keeps.
        QCOMPARE(awaitTask(provider.loginByCode(ReferenceBackend::kAccessCode)), std::nullopt);
        QVERIFY(Preferences::shared().contains(AuthProvider::kUserXrayClientUuidKey));
        const std::optional<QString> deviceUid = Preferences::shared().getString(kDeviceUidKey);
        QVERIFY(deviceUid.has_value());
        QSignalSpy changes(&provider, &AuthProvider::changed);

        awaitTask(provider.signout());
        // Sign-out emits a single change notification, with no loading phase.
        QCOMPARE(changes.size(), 1);
        QVERIFY(!provider.isAuthenticated());
        QVERIFY(!provider.hasUser());
        QVERIFY(!provider.rememberMe());
        QCOMPARE(provider.token(), std::nullopt);
        QVERIFY(installation.sessionKeys().isEmpty());
        // The remember-me preference is written as false, not removed, so the next start reads an
        // explicit off.
        QCOMPARE(installation.preference(AuthProvider::kRememberMeKey), false);
        QVERIFY(!Preferences::shared().contains(AuthProvider::kUserXrayClientUuidKey));
        // The prompt flag and device id are preserved, while the user uuid is removed.
        QCOMPARE(installation.preference(AuthProvider::kCodePromptShownKey), true);
        QCOMPARE(Preferences::shared().getString(kDeviceUidKey), deviceUid);

        AuthProvider& next = installation.start(backend.baseUrl());
        awaitTask(next.init());
        QVERIFY(!next.isAuthenticated());
    }

    // A keyring that refuses to delete must not leave the user signed in: the next start
    // clears the session that stayed behind.
    void signOutWithARefusingStorage() {
        AuthStateFixture installation(noBackend());
        installation.storeSession(3600);
        AuthProvider& provider = *installation.provider;
        awaitTask(provider.init());
        QVERIFY(provider.isAuthenticated());

        // Deleting fails, but the in-memory session still ends and remember-me is written as
        // false.
        installation.storage->setFailing(true);
        awaitTask(provider.signout());
        QVERIFY(!provider.isAuthenticated());
        QVERIFY(!provider.hasUser());
        QCOMPARE(installation.preference(AuthProvider::kRememberMeKey), false);

        installation.storage->setFailing(false);
        // The keys that stayed behind are still present until the next start.
        QCOMPARE(installation.sessionKeys(), AuthStateFixture::kSessionKeys);
        AuthProvider& next = installation.start(noBackend());
        // Because remember-me reads false, this start treats the leftover keys as a session not to
        // be remembered and clears them.
        awaitTask(next.init());
        QVERIFY(!next.isAuthenticated());
        QVERIFY(installation.sessionKeys().isEmpty());
    }

    void codePromptIsOfferedUntilAnswered() {
        AuthStateFixture installation(noBackend());
        QVERIFY(installation.provider->shouldShowCodePrompt()); // fresh installation

        installation.storeSession(3600);
        AuthProvider& signedIn = installation.start(noBackend());
        awaitTask(signedIn.init());
        // A restored session hides the prompt without marking it as shown, so it returns after
        // sign-out.
        QVERIFY(!signedIn.shouldShowCodePrompt());

        awaitTask(signedIn.signout());
        QVERIFY(signedIn.shouldShowCodePrompt());

        signedIn.markCodePromptShown(); // "Later"
        QVERIFY(!signedIn.shouldShowCodePrompt());
        // The mark is persistent: a fresh start still does not offer the prompt.
        AuthProvider& next = installation.start(noBackend());
        awaitTask(next.init());
        QVERIFY(!next.shouldShowCodePrompt());
    }

    void takingOverAFetchedUser_data() {
        QTest::addColumn<bool>("storageFails");
        QTest::newRow("stored") << false;
        QTest::newRow("storage refuses: not signed in by it") << true;
    }

    void takingOverAFetchedUser() {
        QFETCH(bool, storageFails);

        AuthStateFixture installation(noBackend());
        AuthProvider& provider = *installation.provider;
        installation.storage->setFailing(storageFails);
        QSignalSpy changes(&provider, &AuthProvider::changed);
        User user;
        user.id = 9;
        user.name = QStringLiteral("Paid User");
        user.subscription = QStringLiteral("active");

        // The user is set in memory and one change is emitted either way; only a successful write
        // to storage makes it authenticated.
        awaitTask(provider.setUserFromApiData(user));
        QCOMPARE(provider.user(), std::optional<User>(user));
        QCOMPARE(provider.isAuthenticated(), !storageFails);
        QCOMPARE(changes.size(), 1);
        // Storage works again, so the stored record can be read back through the API: present only
        // when the first write succeeded.
        installation.storage->setFailing(false);
        QCOMPARE(awaitTask(installation.auth->getUser()),
                 storageFails ? std::nullopt : std::optional<User>(user));
    }
};

QTEST_GUILESS_MAIN(SignOutAndCodePromptTest)
#include "sign_out_and_code_prompt_test.moc"
