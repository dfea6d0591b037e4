// The reading of the backend's access answer that every connect path shares, and the question
// itself against a scriptable backend on 127.0.0.1.
#include "services/server_access_check.h"
#include "testing/backend_fixture.h"
#include "testing/device_channel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace zuvo::test;

// QTest runs each private slot as one test, and a slot with a matching _data slot runs once per
// row that slot adds.
class ServerAccessCheckTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("canStart");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shownMessage");
        QTest::addColumn<bool>("opensSubscription");
        // With no reason and no message, the reason reads as empty, messageOr falls back to its
        // argument, and no subscription opens.
        QTest::newRow("allowed") << QByteArray(R"({"can_start":true})") << true << ""
                                 << "fallback" << false;
        QTest::newRow("plan reason")
            << QByteArray(
                   R"({"can_start":false,"reason":"free_limit_reached","message":"Used up."})")
            << false << "free_limit_reached"
            << "Used up." << true;
        QTest::newRow("other reason")
            << QByteArray(R"({"can_start":false,"reason":"banned","message":"No."})") << false
            << "banned"
            << "No." << false;
        // Only a JSON boolean true allows a start: the text "true" here and the number 1 in the
        // next row both read as not allowed.
        QTest::newRow("true as text") << QByteArray(R"({"can_start":"true"})") << false << ""
                                      << "fallback" << false;
        QTest::newRow("true as number") << QByteArray(R"({"can_start":1})") << false << ""
                                        << "fallback" << false;
        // A message of only spaces counts as blank, so the fallback is shown, while plan_expired
        // still opens the subscription.
        QTest::newRow("blank message")
            << QByteArray(R"({"can_start":false,"reason":"plan_expired","message":"  "})") << false
            << "plan_expired"
            << "fallback" << true;
        // A null reason reads as an empty string instead of failing, and an empty reason opens
        // nothing.
        QTest::newRow("reason not text")
            << QByteArray(R"({"can_start":false,"reason":null})") << false << ""
            << "fallback" << false;
        // A top-level array is not rejected: it reads as a denial with an empty reason and no
        // message.
        QTest::newRow("not an object") << QByteArray("[true]") << false << ""
                                       << "fallback" << false;
    }

    // Only a JSON true allows; a missing or blank message leaves the caller's own text.
    void readsTheAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, canStart);
        QFETCH(QString, reason);
        QFETCH(QString, shownMessage);
        QFETCH(bool, opensSubscription);
        const ServerAccess access = ServerAccessCheck::read(JsonMap::parse(answer.toStdString()));
        QCOMPARE(access.canStart, canStart);
        QCOMPARE(access.reason, reason);
        // messageOr returns the answer's own message unless that message is missing or blank; the
        // "plan reason" row shows "Used up.", and the blank row shows "fallback".
        QCOMPARE(access.messageOr(QStringLiteral("fallback")), shownMessage);
        QCOMPARE(access.opensSubscription(), opensSubscription);
    }

    void subscriptionReasons() {
        const QStringList expected{"subscription_required", "free_limit_reached", "plan_expired",
                                   "free_device_limit_reached", "plan_device_limit_reached"};
        // QStringList equality compares element by element, so the order of the reasons is checked
        // as well.
        QCOMPARE(ServerAccessCheck::subscriptionReasons(), expected);
        for (const QString& reason : ServerAccessCheck::subscriptionReasons())
            QVERIFY(ServerAccessCheck::opensSubscription(reason));
        // Matching is case-sensitive: plan_expired opens the subscription, but Plan_Expired does
        // not.
        QVERIFY(!ServerAccessCheck::opensSubscription(QStringLiteral("Plan_Expired")));
        QVERIFY(!ServerAccessCheck::opensSubscription(QString()));
    }

    // The question carries this device's identifier and the server as a JSON number.
    void asksForThisDevice() {
        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        // The fixture's server answers by method and path and records each request, so the body
        // that ask sent can be read back afterwards.
        backend.server.on("POST", "/api/device/access-status",
                          ScriptedResponse::json(200, R"({"can_start":true})"));
        const DeviceIdentityService identity;
        const ServerAccess access = awaitTask(ServerAccessCheck::ask(backend.api, identity, 42));
        QVERIFY(access.canStart);
        // The second lookup must yield the same uid that ask put in the request, or the byte
        // comparison below fails.
        const DeviceIdentityResult device = awaitTask(identity.getOrCreateDeviceUid());
        const QByteArray body = backend.server.requests().last().body;
        // The comparison is exact bytes: device_uid comes first, there is no whitespace, and the
        // server id is the bare number 42, not "42".
        const QByteArray expected =
            "{\"device_uid\":\"" + device.deviceUid.toUtf8() + "\",\"server_id\":42}";
        QCOMPARE(body, expected);
    }

    void failsAsTheEndpointFails() {
        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        // A 409 carrying a JSON message makes ask fail with an ApiException whose message is the
        // server's text.
        backend.server.on("POST", "/api/device/access-status",
                          ScriptedResponse::json(409, R"({"message":"Device is blocked."})"));
        const ApiException failure =
            expectApiException(ServerAccessCheck::ask(backend.api, DeviceIdentityService(), 42));
        QCOMPARE(failure.message(), QStringLiteral("Device is blocked."));
    }
};

// Builds main around a QCoreApplication without a GUI and runs every slot of the test object.
QTEST_GUILESS_MAIN(ServerAccessCheckTest)
#include "server_access_check_test.moc"
