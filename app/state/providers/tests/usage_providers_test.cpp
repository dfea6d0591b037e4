// The usage and history holders against a scriptable backend, the speed estimate over a
// clock the test moves, and the two byte formats.
#include "providers/device_usage_provider.h"
#include "providers/subscription_history_provider.h"
#include "providers/usage/speed_estimator.h"
#include "providers/user_usage_provider.h"
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QTest>

using namespace zuvo::test;

namespace {

// This is the error text a holder shows when an answer cannot be read, for example a counter text
// that does not parse.
const QString kUnexpected = QStringLiteral("Something went wrong. Please wait and try again.");

// The download and upload arguments are inserted as raw JSON, so a text value must carry its own
// quotes. devices_count is always 2.
QByteArray usage(const QByteArray& download, const QByteArray& upload = "0") {
    return "{\"download_bytes\":" + download + ",\"upload_bytes\":" + upload +
           ",\"devices_count\":2}";
}

} // namespace

class UsageProvidersTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh fixture per test keeps scripted answers and request counts from carrying over.
    void init() { fixture_ = std::make_unique<BackendFixture>(); }
    void cleanup() { fixture_.reset(); }

    // In the last row, "12x" fails to parse, so downloadBytes keeps the 100 from the first load
    // and the error text is set.
    void accountUsageNumbers_data() {
        QTest::addColumn<QByteArray>("download");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("text") << QByteArray("\"12345\"") << qint64(12345) << QString();
        QTest::newRow("text with blanks") << QByteArray("\" 77 \"") << qint64(77) << QString();
        QTest::newRow("negative") << QByteArray("-5") << qint64(0) << QString();
        QTest::newRow("real") << QByteArray("12.9") << qint64(12) << QString();
        QTest::newRow("null") << QByteArray("null") << qint64(0) << QString();
        QTest::newRow("not a number") << QByteArray("\"12x\"") << qint64(100) << kUnexpected;
    }

    // The first load sets downloadBytes to 100, so a failing row can show that the old value is
    // kept.
    void accountUsageNumbers() {
        QFETCH(QByteArray, download);
        QFETCH(qint64, expected);
        QFETCH(QString, error);
        UserUsageProvider holder(fixture_->api);
        fixture_->server.on("GET", "/api/user/usage-total",
                            ScriptedResponse::json(200, usage("100")));
        awaitTask(holder.loadUsage());
        fixture_->server.on("GET", "/api/user/usage-total",
                            ScriptedResponse::json(200, usage(download)));
        int notifications = 0;
        // The connection is made after the first load, so only the second load's notifications are
        // counted. The test expects two, whether the load succeeds or fails.
        connect(&holder, &LoadingHolder::changed, this, [&] { ++notifications; });
        awaitTask(holder.loadUsage());
        QCOMPARE(holder.downloadBytes(), expected);
        QCOMPARE(holder.errorMessageText(), error);
        // This is also 2 in the failing row: the download throws before devices_count is read, so
        // the first load's value stays.
        QCOMPARE(holder.devicesCount(), 2);
        QCOMPARE(notifications, 2);
        QVERIFY(!holder.isLoading());
    }

    // While a load is in flight, a second loadUsage returns without a request. The 200 ms delay
    // keeps the first load in flight.
    void oneLoadAtATime() {
        UserUsageProvider holder(fixture_->api);
        ScriptedResponse slow = ScriptedResponse::json(200, usage("1"));
        slow.delay = 200ms;
        fixture_->server.on("GET", "/api/user/usage-total", slow);
        auto first = holder.loadUsage();
        QVERIFY(holder.isLoading());
        awaitTask(holder.loadUsage());
        awaitTask(std::move(first));
        QCOMPARE(fixture_->server.count("GET", "/api/user/usage-total"), 1);
    }

    // The device's counters are read as they come: a text with blanks is not a number.
    void deviceUsageTextIsNotTrimmed() {
        DeviceUsageProvider holder(deviceOptions());
        fixture_->server.on("POST", "/api/device/usage",
                            ScriptedResponse::json(200, usage("\" 77\"")));
        awaitTask(holder.loadUsage());
        QCOMPARE(holder.errorMessageText(), kUnexpected);
        // The device load is a POST whose body carries the device identity.
        const QByteArray body = fixture_->server.requests().last().body;
        QVERIFY2(body.contains("\"device_uid\":\""), body.constData());
    }

    void speedEstimate_data() {
        QTest::addColumn<QList<qint64>>("seconds");
        QTest::addColumn<QList<qint64>>("counters");
        QTest::addColumn<double>("speed");
        QTest::newRow("first sample") << QList<qint64>{0} << QList<qint64>{500} << 0.0;
        // 1048576 bytes over 10 s gives 104857.6 bytes per second.
        QTest::newRow("growth over 10 s")
            << QList<qint64>{0, 10} << QList<qint64>{0, 1048576} << 104857.6;
        QTest::newRow("no growth 5 s later keeps it")
            << QList<qint64>{0, 10, 15} << QList<qint64>{0, 1048576, 1048576} << 104857.6;
        // 86 s is 76 s after the last growth at 10 s, past the 75 s hold, so the speed drops to 0.
        QTest::newRow("no growth for more than 75 s")
            << QList<qint64>{0, 10, 86} << QList<qint64>{0, 1048576, 1048576} << 0.0;
        // A counter below the previous one counts as a reset, giving 0.
        QTest::newRow("counter reset")
            << QList<qint64>{0, 10, 20} << QList<qint64>{0, 1048576, 1000} << 0.0;
        // Zero elapsed time gives no speed.
        QTest::newRow("no time passed") << QList<qint64>{0, 0} << QList<qint64>{0, 1000} << 0.0;
    }

    void speedEstimate() {
        QFETCH(QList<qint64>, seconds);
        QFETCH(QList<qint64>, counters);
        QFETCH(double, speed);
        // Every time is an offset from one start, so the estimator sees only the test's clock.
        const QDateTime start = QDateTime::currentDateTime();
        SpeedEstimator estimator;
        for (qsizetype i = 0; i < seconds.size(); ++i)
            estimator.sample(counters[i], start.addSecs(seconds[i]));
        QCOMPARE(estimator.speed(), speed);
    }

    // Through the holder: its loads, its clock and the session marks.
    void deviceSessionAndSpeed() {
        // The holder's clock reads this variable by reference, so moving now moves the holder's
        // time.
        QDateTime now = QDateTime::currentDateTime();
        DeviceUsageProvider::Options options = deviceOptions();
        options.now = [&now] {
            return now;
        };
        DeviceUsageProvider holder(options);
        const auto answer = [this](const QByteArray& download) {
            fixture_->server.on("POST", "/api/device/usage",
                                ScriptedResponse::json(200, usage(download, "7")));
        };

        // This first answer, 1000, is the session's baseline.
        answer("1000");
        awaitTask(holder.beginSession());
        QVERIFY(holder.sessionActive());
        QCOMPARE(holder.sessionDownloadBytes(), 0);

        // 1049576 - 1000 = 1048576 bytes in 10 s, or 104857.6 bytes per second. Upload stays at 7,
        // so its speed is 0.
        answer("1049576");
        now = now.addSecs(10);
        awaitTask(holder.loadUsage());
        QCOMPARE(holder.sessionDownloadBytes(), 1048576);
        QCOMPARE(holder.downloadSpeed(), 104857.6);
        QCOMPARE(holder.uploadSpeed(), 0.0);

        // Ending the session clears its bytes and speed but keeps the account's total
        // downloadBytes.
        now = now.addSecs(5);
        awaitTask(holder.endSession());
        QVERIFY(!holder.sessionActive());
        QCOMPARE(holder.sessionDownloadBytes(), 0);
        QCOMPARE(holder.downloadSpeed(), 0.0);
        QCOMPARE(holder.downloadBytes(), 1049576);
    }

    // After three refreshes, the test stops auto-refresh and waits for the in-flight load to
    // finish. The request count must then stay unchanged for 200 ms.
    void autoRefresh() {
        DeviceUsageProvider::Options options = deviceOptions();
        options.refreshPeriod = 50ms;
        DeviceUsageProvider holder(options);
        fixture_->server.on("POST", "/api/device/usage", ScriptedResponse::json(200, usage("1")));
        holder.startAutoRefresh();
        QVERIFY(
            waitUntil([&] { return fixture_->server.count("POST", "/api/device/usage") >= 3; }));
        holder.stopAutoRefresh();
        QVERIFY(!holder.autoRefreshing());
        QVERIFY(waitUntil([&] { return !holder.isLoading(); }));
        const qsizetype loads = fixture_->server.count("POST", "/api/device/usage");
        QTest::qWait(200);
        QCOMPARE(fixture_->server.count("POST", "/api/device/usage"), loads);
    }

    void failedHistoryLoadKeepsTheLastGoodOne() {
        SubscriptionHistoryProvider holder(fixture_->api);
        fixture_->server.on(
            "GET", "/api/account/subscription-history",
            ScriptedResponse::json(200, R"([{"id":1,"user_id":9,"plan_name":"Free"},)"
                                        R"({"id":2,"user_id":9,"plan_name":"Premium"}])"));
        awaitTask(holder.loadHistory());
        QCOMPARE(holder.history().size(), 2);
        QCOMPARE(holder.historyList().at(1).toMap().value("plan_name").toString(),
                 QStringLiteral("Premium"));

        // One entry here has a text id, so the whole list is rejected. The two earlier entries
        // stay, and the error text is set.
        fixture_->server.on("GET", "/api/account/subscription-history",
                            ScriptedResponse::json(200, R"([{"id":3,"user_id":9},{"id":"x"}])"));
        awaitTask(holder.loadHistory());
        QCOMPARE(holder.history().size(), 2);
        QCOMPARE(holder.history().first().id, 1);
        QCOMPARE(holder.errorMessageText(), kUnexpected);
    }

private:
    // These options build a device holder on the fixture's REST client.
    DeviceUsageProvider::Options deviceOptions() const {
        DeviceUsageProvider::Options options;
        options.api = fixture_->api;
        // No device identity channel here: the identity falls back at once.
        options.identity = DeviceIdentityService(1000ms);
        return options;
    }

    std::unique_ptr<BackendFixture> fixture_;
};

QTEST_GUILESS_MAIN(UsageProvidersTest)
#include "usage_providers_test.moc"
