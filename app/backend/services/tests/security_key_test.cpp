// The preference scrambler: its format, the key cycling past 37 bytes, and what the two
// readers do with plain, damaged and non-ASCII values.
#include "exceptions/format_exception.h"
#include "services/app_settings.h"
#include "services/security_key.h"

#include <QTest>

// Exercises SecurityKey's two readers: decodeWithKey, which throws FormatException on anything
// that is not a well-formed tagged value, and decodeNullable, which returns untagged text trimmed
// and damaged payloads as a null QString.
class SecurityKeyTest : public QObject {
    Q_OBJECT

private slots:
    void emptyValueIsTheBareTag() {
        // The empty value encodes to the bare tag ENC1: with no payload, and decodes back to
        // empty.
        QCOMPARE(SecurityKey::encodeWithKey(QString()), QStringLiteral("ENC1:"));
        QCOMPARE(SecurityKey::decodeWithKey(QStringLiteral("ENC1:")), QString());
    }

    void keyIsThirtySevenPrintableBytes() {
        const QByteArray key = AppSettings::instance().scramblerKey;
        // The key is 37 bytes of printable ASCII, 0x20 to 0x7e.
        QCOMPARE(key.size(), 37);
        for (const char byte : key)
            QVERIFY(byte >= 0x20 && byte <= 0x7e);
    }

    // Byte i is combined with key byte i mod 37, so byte 37 uses key byte 0 again.
    void longValuesReuseTheKeyFromItsStart() {
        const QByteArray key = AppSettings::instance().scramblerKey;
        const QString value(40, QLatin1Char('a'));
        const QString encoded = SecurityKey::encodeWithKey(value);
        QVERIFY(encoded.startsWith(QStringLiteral("ENC1:")));
        // mid(5) drops the five characters of ENC1:; the rest is Base64 of the scrambled bytes, 40
        // of them for 40 letters a.
        const QByteArray scrambled = QByteArray::fromBase64(encoded.mid(5).toLatin1());
        QCOMPARE(scrambled.size(), 40);
        QCOMPARE(char(scrambled[0] ^ 'a'), key[0]);
        QCOMPARE(char(scrambled[36] ^ 'a'), key[36]);
        QCOMPARE(char(scrambled[37] ^ 'a'), key[0]);
        // Byte 39 uses key byte 39 mod 37, that is 2.
        QCOMPARE(char(scrambled[39] ^ 'a'), key[2]);
        QCOMPARE(SecurityKey::decodeWithKey(encoded), value);
    }

    void roundTrips_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("ascii") << QStringLiteral("d6a1f0c3-uuid");
        QTest::newRow("non-ASCII letters")
            << QStringLiteral("Привет, سلام، ‌می‌خواهم — 東京 🚀");
        QTest::newRow("json") << QStringLiteral(R"([{"id":1,"name":"Frankfurt"}])");
        // A leading byte-order mark must survive the round trip, not be stripped.
        QTest::newRow("leading byte-order mark") << QString(QChar(0xfeff) + QStringLiteral("abc"));
    }

    void roundTrips() {
        QFETCH(QString, value);
        const QString encoded = SecurityKey::encodeWithKey(value);
        // The encoded text does not carry the value in clear.
        QVERIFY(!encoded.contains(value));
        QCOMPARE(SecurityKey::decodeWithKey(encoded), value);
        // On tagged input both readers agree.
        QCOMPARE(SecurityKey::decodeNullable(encoded), value);
    }

    void readers_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("strictFails");
        QTest::addColumn<QString>("nullable");

        QTest::newRow("plain text") << QStringLiteral("abc") << true << QStringLiteral("abc");
        // The lenient reader trims untagged text, and blank text gives a null QString.
        QTest::newRow("plain text with blanks")
            << QStringLiteral("  abc ") << true << QStringLiteral("abc");
        QTest::newRow("blank") << QStringLiteral("   ") << true << QString();
        QTest::newRow("payload not Base64")
            << QStringLiteral("ENC1:@@not base64@@") << true << QString();
        // A payload that is valid Base64 but not UTF-8 counts as damaged to both readers.
        QTest::newRow("payload not UTF-8")
            << QStringLiteral("ENC1:") + QString::fromLatin1(QByteArray("\xff\xfe").toBase64())
            << true << QString();
        // left(7) keeps the tag and two Base64 characters, which decode to one byte, half of the
        // two-byte UTF-8 é.
        QTest::newRow("payload cut inside a letter")
            << SecurityKey::encodeWithKey(QStringLiteral("é")).left(7) << true << QString();
    }

    void readers() {
        QFETCH(QString, stored);
        QFETCH(bool, strictFails);
        QFETCH(QString, nullable);

        if (strictFails)
            QVERIFY_THROWS_EXCEPTION(FormatException, SecurityKey::decodeWithKey(stored));
        QCOMPARE(SecurityKey::decodeNullable(stored), nullable);
    }

    // Only the bare tag stands for the empty value: the empty text has no tag either.
    void strictReaderNamesAMissingTag_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain text") << QStringLiteral("abc");
        QTest::newRow("empty") << QString();
    }

    void strictReaderNamesAMissingTag() {
        QFETCH(QString, stored);
        try {
            SecurityKey::decodeWithKey(stored);
            QFAIL("text without the tag must not decode");
        } catch (const FormatException& failure) {
            // The strict reader's message names the missing tag.
            QCOMPARE(QString::fromUtf8(failure.what()),
                     QStringLiteral("The stored value is not encoded."));
        }
        // The lenient reader returns untagged text as it is, so empty stays empty.
        QCOMPARE(SecurityKey::decodeNullable(stored), stored);
        // An absent value reads as a null QString.
        QCOMPARE(SecurityKey::decodeNullable(std::nullopt), QString());
    }
};

QTEST_GUILESS_MAIN(SecurityKeyTest)
#include "security_key_test.moc"
