// The keychain store against a real Secret Service (run_with_secret_service.sh starts one in
// a private D-Bus session), and without any keyring, where it must fail instead of falling
// back to clear text.
#include "services/keychain_secure_storage.h"
#include "testing/await_task.h"

#include <QCoreApplication>
#include <QTest>

using namespace zuvo::test;

class KeychainStorageTest : public QObject {
    Q_OBJECT

    // One service name per run, so runs never see each other's entries.
    KeychainSecureStorage storage{
        QStringLiteral("ZuvoVPN-test-%1").arg(QCoreApplication::applicationPid())};

private slots:
    void storesReadsAndRemovesValues() {
        QCOMPARE(awaitTask(storage.read(QStringLiteral("access_token"))), std::nullopt);

        awaitTask(storage.write(QStringLiteral("access_token"), QStringLiteral("first")));
        awaitTask(storage.write(QStringLiteral("access_token"), QStringLiteral("second")));
        awaitTask(storage.write(QStringLiteral("user"), QStringLiteral(R"({"name":"Зоя"})")));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("access_token"))),
                 std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("user"))),
                 std::optional<QString>(QStringLiteral(R"({"name":"Зоя"})")));

        awaitTask(storage.remove(QStringLiteral("access_token")));
        awaitTask(storage.remove(QStringLiteral("access_token")));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("access_token"))), std::nullopt);
        awaitTask(storage.remove(QStringLiteral("user")));
    }

    void reportsFailureWithoutKeyring() {
        if (qEnvironmentVariableIsEmpty("ZUVO_TEST_NO_KEYRING"))
            QSKIP("runs only in the no-keyring pass of run_with_secret_service.sh");
        QVERIFY_THROWS_EXCEPTION(
            SecureStorageException,
            awaitTask(storage.write(QStringLiteral("access_token"), QStringLiteral("secret"))));
        QVERIFY_THROWS_EXCEPTION(SecureStorageException,
                                 awaitTask(storage.read(QStringLiteral("access_token"))));
    }
};

QTEST_GUILESS_MAIN(KeychainStorageTest)
#include "keychain_storage_test.moc"
