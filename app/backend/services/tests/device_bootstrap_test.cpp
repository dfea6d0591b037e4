// Device registration against a scripted backend: how each answer is read and stored, the
// skip once complete, and the single registration in flight.
#include "services/device_bootstrap_service.h"
#include "services/security_key.h"
#include "testing/backend_fixture.h"
#include "testing/device_channel.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

namespace {

// Reads a preference and decodes it with the same SecurityKey scheme the service writes with.
QString stored(const QString& key) {
    return SecurityKey::decodeNullable(Preferences::shared().getString(key));
}

// Writes a preference encoded, as the service stores registration values.
void storeScrambled(const QString& key, const QString& value) {
    Preferences::shared().setString(key, SecurityKey::encodeWithKey(value));
}

} // namespace

class DeviceBootstrapTest : public QObject {
    Q_OBJECT

private slots:
    void readsAndStoresTheAnswer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("statusWord");
        QTest::addColumn<QString>("xrayUuid");
        QTest::addColumn<QString>("xrayEmail");
        QTest::addColumn<QString>("failure"); // empty: completes

        // device_id may arrive as text, the status word is trimmed and lowercased, and the uuid is
        // trimmed.
        QTest::newRow("full, number as text, status in capitals")
            << 200
            << QByteArray(
                   R"({"device_id":"12","registration_status":"FULL ","success":true,)"
                   R"("provisioning_complete":true,"xray_client_uuid":" u-1 ","xray_email":"e@x"})")
            << "full"
            << "u-1"
            << "e@x" << QString();
        // A 207 counts as success. The uuid is found inside data, and a missing email keeps the
        // stored one.
        QTest::newRow("207 partial, uuid inside data")
            << 207
            << QByteArray(
                   R"({"device_id":5,"registration_status":"partial","data":{"xray_client_uuid":"u-2"}})")
            << "partial"
            << "u-2"
            << "old-email" << QString();
        // Without a status word, success together with provisioning_complete yields full.
        // device_id 9.7 inside data is accepted, and the uuid and email are read from their own
        // nested objects.
        QTest::newRow("status from the flags, everything nested")
            << 200
            << QByteArray(
                   R"({"success":true,"provisioning_complete":true,"data":{"device_id":9.7},)"
                   R"("client":{"xray_client_uuid":"u-3"},"xray_client":{"xray_email":"e3"}})")
            << "full"
            << "u-3"
            << "e3" << QString();
        // Only a device number means partial. An empty email does not replace the stored one.
        QTest::newRow("device number alone means partial")
            << 201 << QByteArray(R"({"device":{"device_id":3},"xray_email":""})") << "partial"
            << "old-uuid"
            << "old-email" << QString();
        // A device_id of 0 is rejected. The stored status becomes not_done while the old uuid and
        // email stay.
        QTest::newRow("device_id 0")
            << 200 << QByteArray(R"({"device_id":0,"xray_client_uuid":"u-4"})") << "not_done"
            << "old-uuid"
            << "old-email"
            << "The server returned invalid device registration data.";
        QTest::newRow("device_id not a number")
            << 200 << QByteArray(R"({"device_id":"abc","success":true})") << "not_done"
            << "old-uuid"
            << "old-email"
            << "The server returned invalid device registration data.";
        // A refusal surfaces the backend's own message and, unlike invalid data, leaves the stored
        // status at partial.
        QTest::newRow("backend refuses")
            << 409 << QByteArray(R"({"message":"Device limit reached."})") << "partial"
            << "old-uuid"
            << "old-email"
            << "Device limit reached.";
    }

    void readsAndStoresTheAnswer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, statusWord);
        QFETCH(QString, xrayUuid);
        QFETCH(QString, xrayEmail);
        QFETCH(QString, failure);

        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        // A stored partial status makes the service register, and the old values show which fields
        // each answer replaces.
        storeScrambled("device_registration_status", "partial");
        storeScrambled("device_xray_client_uuid", "old-uuid");
        storeScrambled("device_xray_email", "old-email");
        backend.server.on("POST", "/api/device/register", ScriptedResponse::json(status, body));

        const auto bootstrap = DeviceBootstrapService::create(backend.api);
        if (failure.isEmpty())
            awaitTask(bootstrap->registerDeviceIfNeeded());
        else
            QCOMPARE(expectApiException(bootstrap->registerDeviceIfNeeded()).message(), failure);

        // The register request must carry the same device uid and source that
        // DeviceIdentityService reports.
        const DeviceIdentityResult identity =
            awaitTask(DeviceIdentityService().getOrCreateDeviceUid());
        const auto sent = JsonMap::parse(backend.server.requests().at(0).body.toStdString());
        QCOMPARE(QString::fromStdString(sent.value("device_uid", "")), identity.deviceUid);
        QCOMPARE(QString::fromStdString(sent.value("device_uid_source", "")), identity.source);

        QCOMPARE(stored("device_registration_status"), statusWord);
        // is_device_registered is true only for the full status; a missing flag reads as false.
        QCOMPARE(Preferences::shared().getBool("is_device_registered").value_or(false),
                 statusWord == "full");
        QCOMPARE(stored("device_xray_client_uuid"), xrayUuid);
        QCOMPARE(stored("device_xray_email"), xrayEmail);
    }

    // The backend's own device uid and source are stored as well.
    void keepsWhatTheBackendSaysOfTheDevice() {
        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        backend.server.on(
            "POST", "/api/device/register",
            ScriptedResponse::json(200, R"({"device_id":4,"device":{"device_uid":"srv-uid",)"
                                        R"("device_uid_source":"srv-source"}})"));
        awaitTask(DeviceBootstrapService::create(backend.api)->registerDeviceIfNeeded());
        QCOMPARE(stored("server_device_uid"), QStringLiteral("srv-uid"));
        QCOMPARE(stored("server_device_uid_source"), QStringLiteral("srv-source"));
        // The raw preference holds the encoded form, not the plain uid.
        QVERIFY(Preferences::shared().getString("server_device_uid")->startsWith("ENC1:"));
    }

    void skippedOnceComplete_data() {
        QTest::addColumn<QString>("statusWord");
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("requests");

        // Registration is skipped only when the status is full and an email is stored; the uuid
        // u-1 is present in every row.
        QTest::newRow("full with credentials") << "full"
                                               << "e@x" << 0;
        QTest::newRow("full without e-mail") << "full"
                                             << "" << 1;
        QTest::newRow("partial") << "partial"
                                 << "e@x" << 1;
    }

    void skippedOnceComplete() {
        QFETCH(QString, statusWord);
        QFETCH(QString, email);
        QFETCH(int, requests);

        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        storeScrambled("device_registration_status", statusWord);
        storeScrambled("device_xray_client_uuid", "u-1");
        storeScrambled("device_xray_email", email);
        backend.server.on("POST", "/api/device/register",
                          ScriptedResponse::json(200, R"({"device_id":1})"));
        awaitTask(DeviceBootstrapService::create(backend.api)->registerDeviceIfNeeded());
        QCOMPARE(backend.server.count("POST", "/api/device/register"), requests);
    }

    void concurrentRegistrationsSendOneRequest() {
        BackendFixture backend;
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        // The 300 ms delay keeps the first registration in flight while the second, from another
        // service instance, starts. Both callers receive the one refusal.
        ScriptedResponse slow = ScriptedResponse::json(409, R"({"message":"Busy."})");
        slow.delay = 300ms;
        backend.server.on("POST", "/api/device/register", slow);

        auto first = DeviceBootstrapService::create(backend.api)->registerDeviceIfNeeded();
        auto second = DeviceBootstrapService::create(backend.api)->registerDeviceIfNeeded();
        QCOMPARE(expectApiException(std::move(first)).message(), QStringLiteral("Busy."));
        QCOMPARE(expectApiException(std::move(second)).message(), QStringLiteral("Busy."));
        QCOMPARE(backend.server.count("POST", "/api/device/register"), 1);

        // The slot is free again once the registration ended.
        backend.server.on("POST", "/api/device/register",
                          ScriptedResponse::json(200, R"({"device_id":2})"));
        awaitTask(DeviceBootstrapService::create(backend.api)->registerDeviceIfNeeded());
        QCOMPARE(backend.server.count("POST", "/api/device/register"), 2);
    }
};

// Runs the tests under a core application without a GUI; its event loop is what awaitTask waits
// on.
QTEST_GUILESS_MAIN(DeviceBootstrapTest)
#include "device_bootstrap_test.moc"
