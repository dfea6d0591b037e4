/*
 * Checks that LocalizedFormat, taken from AppLocalizations::format() after apply(), writes
 * numbers, byte sizes, amounts, prices, dates and clocks in each of en, ar, ru and fa. It also
 * checks that CountryFlags maps codes and flag emoji to bundled images. The data function expands
 * a table of expected texts into one row per kind and language. The test looks the kind up in a
 * hash of lambdas that make the actual text, so each kind must be spelled the same in both places.
 * cleanup() returns to English after each test because apply() also changes the process's default
 * locale.
 */
#include "l10n/app_localizations.h"
#include "l10n/country_flags.h"
#include "l10n/localized_format.h"

#include <QGuiApplication>
#include <QTest>
#include <functional>

using Unit = LocalizedFormat::ByteUnit;

// The one digit policy per language, written through AppLocalizations' format: Persian digits
// in Persian, the digits 0-9 everywhere else; each language's decimal and group marks.
class LocalizedFormatTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppLocalizations::instance().apply(QStringLiteral("en")); }

    void writesInTheLanguageShown_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");

        struct Row {
            const char* kind;
            const char* en;
            const char* ar;
            const char* ru;
            const char* fa;
        };
        // Worked cases: 1536 bytes is 1536/1024 = 1.50 KB, while 1023 stays in whole bytes. The
        // Arabic column matches the English one because only Persian uses its own digits.
        const Row rows[] = {
            {"number", "1,234,567.89", "1,234,567.89", "1\u00A0234\u00A0567,89", "۱٬۲۳۴٬۵۶۷٫۸۹"},
            {"integer", "1,024", "1,024", "1\u00A0024", "۱٬۰۲۴"},
            {"bytes 0", "0 B", "0 B", "0 Б", "۰ بایت"},
            {"bytes 1023", "1023 B", "1023 B", "1023 Б", "۱۰۲۳ بایت"},
            {"bytes 1024", "1.00 KB", "1.00 KB", "1,00 КБ", "۱٫۰۰ کیلوبایت"},
            {"bytes 1536", "1.50 KB", "1.50 KB", "1,50 КБ", "۱٫۵۰ کیلوبایت"},
            {"bytes 1048576", "1.00 MB", "1.00 MB", "1,00 МБ", "۱٫۰۰ مگابایت"},
            {"bytes 1073741824", "1.00 GB", "1.00 GB", "1,00 ГБ", "۱٫۰۰ گیگابایت"},
            {"bytes 1.5 GiB", "1.50 GB", "1.50 GB", "1,50 ГБ", "۱٫۵۰ گیگابایت"},
            {"bytes 1 TiB", "1.00 TB", "1.00 TB", "1,00 ТБ", "۱٫۰۰ ترابایت"},
            {"bytes 1 TiB up to GB", "1024.00 GB", "1024.00 GB", "1024,00 ГБ", "۱۰۲۴٫۰۰ گیگابایت"},
            {"bytes 1572864 in MB", "1.50 MB", "1.50 MB", "1,50 МБ", "۱٫۵۰ مگابایت"},
            {"amount 1299", "12.99", "12.99", "12,99", "۱۲٫۹۹"},
            {"price 999 usd", "9.99 USD", "9.99 USD", "9,99 USD", "۹٫۹۹ USD"},
            {"price 999 none", "9.99 ", "9.99 ", "9,99 ", "۹٫۹۹ "},
            {"date", "2026-01-05", "2026-01-05", "2026-01-05", "۲۰۲۶-۰۱-۰۵"},
            {"date time", "2026-01-05  10:03", "2026-01-05  10:03", "2026-01-05  10:03",
             "۲۰۲۶-۰۱-۰۵  ۱۰:۰۳"},
            {"clock 75:03", "75:03", "75:03", "75:03", "۷۵:۰۳"},
            {"clock 100 minutes", "100:00", "100:00", "100:00", "۱۰۰:۰۰"},
            {"clock zero", "00:00", "00:00", "00:00", "۰۰:۰۰"},
            {"clock negative", "00:00", "00:00", "00:00", "۰۰:۰۰"},
        };
        // Four rows per kind, tagged like "bytes 1024 fa".
        for (const Row& row : rows) {
            const std::pair<const char*, const char*> forms[] = {
                {"en", row.en}, {"ar", row.ar}, {"ru", row.ru}, {"fa", row.fa}};
            for (const auto& [language, text] : forms) {
                QTest::addRow("%s %s", row.kind, language)
                    << QString::fromLatin1(language) << QString::fromLatin1(row.kind)
                    << QString::fromUtf8(text);
            }
        }
    }

    void writesInTheLanguageShown() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        AppLocalizations::instance().apply(language);
        // format() is read after apply(), so it writes in the row's language.
        const LocalizedFormat& format = AppLocalizations::instance().format();
        // Dates are written in local time; ctest runs this test two hours east of UTC.
        const QDateTime moment(QDate(2026, 1, 5), QTime(8, 3), Qt::UTC);

        const QHash<QString, std::function<QString()>> kinds{
            {"number",
             [&] {
                 // Rounded to two decimals, so .891 becomes .89; Russian groups with no-break
                 // spaces and uses a decimal comma.
                 return format.number(1234567.891, 2);
             }},
            {"integer",
             [&] {
                 // A whole number gets group marks but no decimals: 1,024.
                 return format.number(1024);
             }},
            {"bytes 0",
             [&] {
                 return format.bytes(0);
             }},
            {"bytes 1023",
             [&] {
                 return format.bytes(1023);
             }},
            {"bytes 1024",
             [&] {
                 return format.bytes(1024);
             }},
            {"bytes 1536",
             [&] {
                 return format.bytes(1536);
             }},
            {"bytes 1048576",
             [&] {
                 return format.bytes(1048576);
             }},
            {"bytes 1073741824",
             [&] {
                 return format.bytes(1073741824.0);
             }},
            {"bytes 1.5 GiB",
             [&] {
                 return format.bytes(1610612736.0);
             }},
            {"bytes 1 TiB",
             [&] {
                 // 1099511627776 is 1024 to the fourth power, so the unit climbs to TB: 1.00 TB.
                 return format.bytes(1099511627776.0);
             }},
            {"bytes 1 TiB up to GB",
             [&] {
                 // Passing GB stops the unit climb at GB, so the same TiB reads 1024.00 GB.
                 return format.bytes(1099511627776.0, Unit::GB);
             }},
            {"bytes 1572864 in MB",
             [&] {
                 // bytesIn() writes in the unit given: 1572864 / 1048576 = 1.50 MB.
                 return format.bytesIn(1572864, Unit::MB);
             }},
            {"amount 1299",
             [&] {
                 // The amount is in hundredths: 1299 becomes 12.99.
                 return format.amount(1299);
             }},
            {"price 999 usd",
             [&] {
                 // The currency code is written upper-case after the number; with an empty code
                 // the separating space still follows the number.
                 return format.price(999, QStringLiteral("usd"));
             }},
            {"price 999 none",
             [&] {
                 return format.price(999, QString());
             }},
            {"date",
             [&] {
                 // The expected texts show 08:03 UTC as 10:03 local time.
                 return format.date(moment);
             }},
            {"date time",
             [&] {
                 return format.dateTime(moment);
             }},
            {"clock 75:03",
             [&] {
                 // clock() takes seconds and writes minutes:seconds, so 75*60+3 = 4503 seconds is
                 // 75:03. Minutes do not wrap into hours, so 6000 seconds is 100:00.
                 return format.clock(75 * 60 + 3);
             }},
            {"clock 100 minutes",
             [&] {
                 return format.clock(100 * 60);
             }},
            {"clock zero",
             [&] {
                 return format.clock(0);
             }},
            {"clock negative",
             [&] {
                 // A negative duration is written like zero.
                 return format.clock(-5);
             }},
        };
        // A kind with no lambda fails the row here instead of calling an empty std::function.
        QVERIFY(kinds.contains(kind));
        QCOMPARE(kinds[kind](), expected);
    }

    // The format follows the language switch and is what the process's default locale writes.
    void followsTheLanguage() {
        AppLocalizations::instance().apply(QStringLiteral("fa"));
        // apply() sets the default QLocale, so code that never asks for format() still writes
        // Persian digits in Persian and 0-9 in Arabic.
        QCOMPARE(QLocale().toString(7), QStringLiteral("۷"));
        AppLocalizations::instance().apply(QStringLiteral("ar"));
        QCOMPARE(QLocale().toString(7), QStringLiteral("7"));
        QCOMPARE(AppLocalizations::instance().format().languageCode(), QStringLiteral("ar"));
    }

    void findsFlags_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("bundled");
        // countryCodeOf trims and lower-cases (" NL " gives "nl") and turns a pair of
        // regional-indicator flag emoji into its two letters. Three letters, one regional letter,
        // other emoji, a path and an empty string all give an empty code; "xx" keeps its code but
        // has no bundled image.
        QTest::newRow("code") << "de"
                              << "de" << true;
        QTest::newRow("capitals and blanks") << " NL "
                                             << "nl" << true;
        QTest::newRow("emoji") << "🇯🇵"
                               << "jp" << true;
        QTest::newRow("emoji of the UK") << "🇬🇧"
                                         << "gb" << true;
        QTest::newRow("not a country") << "xx"
                                       << "xx" << false;
        QTest::newRow("three letters") << "deu"
                                       << "" << false;
        QTest::newRow("one regional letter") << "🇩"
                                             << "" << false;
        QTest::newRow("other emoji") << "😀😀"
                                     << "" << false;
        QTest::newRow("path") << "../"
                              << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void findsFlags() {
        QFETCH(QString, input);
        QFETCH(QString, code);
        QFETCH(bool, bundled);
        QCOMPARE(CountryFlags::countryCodeOf(input), code);
        // imageOf() returns an empty value exactly when no image is bundled for the input.
        QCOMPARE(CountryFlags::imageOf(input).isEmpty(), !bundled);
    }

    void everyLanguageHasAFlagAndItsOwnName() {
        for (const QString& language : AppLocalizations::supportedLanguageCodes()) {
            // For every supported language, countryOfLanguage() must name a country whose flag
            // image is bundled; the language code becomes the failure message.
            QVERIFY2(!CountryFlags::imageOf(CountryFlags::countryOfLanguage(language)).isEmpty(),
                     qPrintable(language));
            // Each supported language must also have a name written in that language.
            QVERIFY2(!AppLocalizations::nativeLanguageName(language).isEmpty(),
                     qPrintable(language));
        }
    }
};

QTEST_MAIN(LocalizedFormatTest)
#include "localized_format_test.moc"
