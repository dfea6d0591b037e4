// How the account page writes dates, prices and allowances, and which plan it takes for the
// user's. Runs two hours east of UTC (TZ set by the test's registration).
#include "l10n/app_localizations.h"
#include "ui/account/account_display.h"

#include <QTest>

// Registers the optional types with the meta-type system so they can serve as columns of test
// data.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Builds a plan with only id, key and name set; every other field keeps Plan's defaults.
Plan plan(std::optional<qint64> id, QString key, QString name) {
    Plan plan;
    plan.id = id;
    plan.key = std::move(key);
    plan.name = std::move(name);
    return plan;
}

} // namespace

class AccountDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppLocalizations::instance().apply(QStringLiteral("en")); }
    // Switches back to English after each row, because the dateText rows change the language and
    // the localization is one shared instance.
    void cleanup() { AppLocalizations::instance().apply(QStringLiteral("en")); }

    void dateText_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // 08:03 UTC plus the two hours of the test's time zone gives 10:03.
        QTest::newRow("UTC, shown in local time")
            << std::optional<QString>("2026-01-05T08:03:00Z") << "en"
            << "2026-01-05  10:03";
        // 23:30 UTC plus two hours passes midnight, so the date moves to the 6th; the fractional
        // seconds are accepted.
        QTest::newRow("with fractions")
            << std::optional<QString>("2026-01-05T23:30:00.000000Z") << "en"
            << "2026-01-06  01:30";
        // 08:03 at +05:00 is 03:03 UTC, which is 05:03 at two hours east.
        QTest::newRow("with an offset")
            << std::optional<QString>("2026-01-05T08:03:00+05:00") << "en"
            << "2026-01-05  05:03";
        // The same instant under Persian comes out in Persian digits, so the digits follow the
        // applied language.
        QTest::newRow("Persian digits") << std::optional<QString>("2026-01-05T08:03:00Z") << "fa"
                                        << QStringLiteral("۲۰۲۶-۰۱-۰۵  ۱۰:۰۳");
        QTest::newRow("not a date") << std::optional<QString>("pending") << "en"
                                    << "pending";
        // An empty text is treated as missing, not passed through like a text that is not a date.
        QTest::newRow("empty") << std::optional<QString>("") << "en"
                               << "N/A";
        QTest::newRow("missing") << std::optional<QString>() << "en"
                                 << "N/A";
    }

    void dateText() {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        AppLocalizations::instance().apply(language);
        QCOMPARE(account_display::dateText(text), shown);
    }

    void priceAndAllowance_data() {
        QTest::addColumn<std::optional<qint64>>("cents");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<QString>("price");
        // 999 cents gives 9.99, and the lowercase currency is written in capitals.
        QTest::newRow("with currency")
            << std::optional<qint64>(999) << std::optional<QString>("usd") << "9.99 USD";
        // Without a currency, the space after the amount still remains.
        QTest::newRow("without currency")
            << std::optional<qint64>(999) << std::optional<QString>() << "9.99 ";
        QTest::newRow("without price")
            << std::optional<qint64>() << std::optional<QString>("usd") << "NA";
    }

    void priceAndAllowance() {
        QFETCH(std::optional<qint64>, cents);
        QFETCH(std::optional<QString>, currency);
        QFETCH(QString, price);
        QCOMPARE(account_display::priceText(cents, currency), price);
    }

    void trafficLimit_data() {
        QTest::addColumn<std::optional<qint64>>("bytes");
        QTest::addColumn<QString>("shown");
        // 10737418240 bytes is 10 × 1024³, so GB here counts in powers of 1024.
        QTest::newRow("gigabytes") << std::optional<qint64>(10737418240) << "10.00 GB";
        // The account format stops at gigabytes.
        QTest::newRow("a tebibyte") << std::optional<qint64>(1099511627776) << "1024.00 GB";
        // Below 1024 the count stays in whole bytes, with no decimals.
        QTest::newRow("bytes") << std::optional<qint64>(1023) << "1023 B";
        // Zero reads as no limit rather than as 0 B.
        QTest::newRow("no limit") << std::optional<qint64>(0) << "Unlimited";
        QTest::newRow("missing") << std::optional<qint64>() << "NA";
    }

    void trafficLimit() {
        QFETCH(std::optional<qint64>, bytes);
        QFETCH(QString, shown);
        QCOMPARE(account_display::trafficLimitText(bytes), shown);
    }

    void currentPlan_data() {
        QTest::addColumn<std::optional<qint64>>("planId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("by id") << std::optional<qint64>(1) << "Free";
        // No plan has id 3; the second one's key is the text 3.
        QTest::newRow("by key") << std::optional<qint64>(3) << "Legacy Premium";
        QTest::newRow("unknown") << std::optional<qint64>(9) << QString();
        QTest::newRow("no plan") << std::optional<qint64>() << QString();
    }

    void currentPlan() {
        QFETCH(std::optional<qint64>, planId);
        QFETCH(QString, expected);
        // The third plan has no id, so only a key lookup could reach it, and its key "9x" is not
        // the text of 9, so plan id 9 finds nothing.
        const QList<Plan> plans = {plan(1, "free", "Free"), plan(2, "3", "Legacy Premium"),
                                   plan(std::nullopt, "9x", "Broken")};
        User user;
        user.planId = planId;
        const std::optional<Plan> found = account_display::resolveCurrentPlan(user, plans);
        QCOMPARE(found ? found->name : QString(), expected);
        // Every row also checks that without a user no plan is found, whatever the plans are.
        QVERIFY(!account_display::resolveCurrentPlan(std::nullopt, plans));
    }
};

// Only text formatting is tested, so no GUI application is created.
QTEST_GUILESS_MAIN(AccountDisplayTest)
#include "account_display_test.moc"
