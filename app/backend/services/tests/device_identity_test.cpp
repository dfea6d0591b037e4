// The device identifier: made once from the machine identifier the native side answers on
// the device_identity channel, kept scrambled in the preferences, and never missing.
#include "services/device_identity_service.h"
#include "services/device_platform.h"
#include "services/preferences.h"
#include "services/security_key.h"
#include "testing/await_task.h"
#include "testing/device_channel.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvo::test;

namespace {

// Reads a preference through the lenient reader: a scrambled value comes back decoded, an untagged
// one comes back as it is, and a missing key gives a null QString.
QString stored(const QString& key) {
    return SecurityKey::decodeNullable(Preferences::shared().getString(key));
}

} // namespace

// Each slot runs getOrCreateDeviceUid against a DeviceChannel set to one kind of native answer,
// then checks the result and what it left in the shared preferences.
class DeviceIdentityTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    // Fresh preferences for every row.
    void init() {
        // The file name joins slot and row tag, e.g. withoutMachineIdentifier-channel error.ini,
        // so no row finds a device_uid stored by an earlier one and skips the path it is meant to
        // test.
        Preferences::useFile(
            folder.filePath(QStringLiteral("%1-%2.ini")
                                .arg(QTest::currentTestFunction(), QTest::currentDataTag())));
    }

    void digestOfTheMachineIdentifier() {
        // The channel answers with a machine identifier and counts how often it is asked.
        DeviceChannel channel(DeviceChannel::Answer::machineId);
        const DeviceIdentityService identity;
        const DeviceIdentityResult first = awaitTask(identity.getOrCreateDeviceUid());

        // The expected uid is the 64-character hex SHA-256 of the platform prefix followed by the
        // lower-case identifier, while native_device_id below holds it in upper case.
        const QByteArray expected =
            QCryptographicHash::hash(QByteArray(device_platform::kMachineIdPrefix) +
                                         "6f9619ff-8b86-d011-b42d-00c04fc964ff",
                                     QCryptographicHash::Sha256)
                .toHex();
        QCOMPARE(first.deviceUid, QString::fromLatin1(expected));
        QCOMPARE(first.source, QString::fromLatin1(device_platform::kMachineIdSource));
        QCOMPARE(first.platform, QString::fromLatin1(device_platform::kPlatform));
        QCOMPARE(stored("native_device_id"),
                 QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
        // Scrambled in the file, not readable as it is.
        QVERIFY(Preferences::shared().getString("device_uid")->startsWith("ENC1:"));
        // Decoded, the stored uid is the one returned.
        QCOMPARE(stored("device_uid"), first.deviceUid);

        // A second call returns an equal result, and the count of 1 below shows it came from the
        // preferences, not from the channel.
        QCOMPARE(awaitTask(identity.getOrCreateDeviceUid()), first);
        QCOMPARE(channel.calls->load(), 1);
    }

    void withoutMachineIdentifier_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("nativeStored");

        // When the channel fails or answers with something other than text, the uid is fallback_
        // plus 64 hex digits with source unknown, and no fallback native identifier is stored.
        QTest::newRow("channel error") << int(DeviceChannel::Answer::channelError) << "unknown"
                                       << "^fallback_[0-9a-f]{64}$" << false;
        QTest::newRow("answer not text") << int(DeviceChannel::Answer::notText) << "unknown"
                                         << "^fallback_[0-9a-f]{64}$" << false;
        // An empty identifier instead makes a fallback native identifier stored with the fallback_
        // prefix and hashed like a real one, so the uid is a bare 64-digit digest.
        QTest::newRow("empty machine identifier")
            << int(DeviceChannel::Answer::emptyId) << "fallback_local_uuid"
            << "^[0-9a-f]{64}$" << true;
    }

    void withoutMachineIdentifier() {
        QFETCH(int, answer);
        QFETCH(QString, source);
        QFETCH(QString, pattern);
        QFETCH(bool, nativeStored);

        DeviceChannel channel{DeviceChannel::Answer(answer)};
        // A new service object for each call, so whatever makes the second call agree has to live
        // in the preferences.
        const DeviceIdentityResult result =
            awaitTask(DeviceIdentityService().getOrCreateDeviceUid());
        QVERIFY2(QRegularExpression(pattern).match(result.deviceUid).hasMatch(),
                 qPrintable(result.deviceUid));
        QCOMPARE(result.source, source);
        QCOMPARE(stored("native_device_id").startsWith("fallback_"), nativeStored);
        // The fallback is kept like any other identifier.
        QCOMPARE(awaitTask(DeviceIdentityService().getOrCreateDeviceUid()), result);
    }

    void noChannelAtAll() {
        // With no registry the channel cannot be reached at all, and the result looks like the
        // channel-error row.
        NativeChannel::setRegistry(nullptr);
        const DeviceIdentityResult result =
            awaitTask(DeviceIdentityService().getOrCreateDeviceUid());
        QVERIFY(result.deviceUid.startsWith("fallback_"));
        // The 9 characters of fallback_ plus 64 hex digits give 73.
        QCOMPARE(result.deviceUid.size(), 73);
        QCOMPARE(result.source, QStringLiteral("unknown"));
    }

    void storedIdentifierWins_data() {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expectedSource");

        // A scrambled uid with a scrambled source returns both decoded.
        QTest::newRow("scrambled with source")
            << SecurityKey::encodeWithKey("abc123")
            << SecurityKey::encodeWithKey("fallback_local_uuid") << "fallback_local_uuid";
        // A scrambled uid with no stored source reports its source as cached.
        QTest::newRow("no source") << SecurityKey::encodeWithKey("abc123") << QString() << "cached";
        // Untagged values from before scrambling are still read as they stand.
        QTest::newRow("plain from before scrambling") << "abc123"
                                                      << "windows_machine_id"
                                                      << "windows_machine_id";
    }

    void storedIdentifierWins() {
        QFETCH(QString, uid);
        QFETCH(QString, source);
        QFETCH(QString, expectedSource);

        DeviceChannel channel(DeviceChannel::Answer::machineId);
        Preferences::shared().setString("device_uid", uid);
        if (!source.isEmpty())
            Preferences::shared().setString("device_uid_source", source);
        const DeviceIdentityResult result =
            awaitTask(DeviceIdentityService().getOrCreateDeviceUid());
        QCOMPARE(result.deviceUid, QStringLiteral("abc123"));
        QCOMPARE(result.source, expectedSource);
        // A stored uid answers without asking the channel.
        QCOMPARE(channel.calls->load(), 0);
    }

    void masksIdentifiersForLogs() {
        // A null identifier shows as null, eight characters are hidden entirely, and nine keep
        // their first and last four around ***.
        QCOMPARE(DeviceIdentityService::maskIdentifier(QString()), QStringLiteral("null"));
        QCOMPARE(DeviceIdentityService::maskIdentifier("12345678"), QStringLiteral("***"));
        QCOMPARE(DeviceIdentityService::maskIdentifier("123456789"), QStringLiteral("1234***6789"));
    }
};

QTEST_GUILESS_MAIN(DeviceIdentityTest)
#include "device_identity_test.moc"
