// The internet watchdog end to end, with shortened periods: the real engine service and
// stand-ins, tunnel probes that stop and start answering, and a physical network read from a
// folder laid out like /sys/class/net.
#include "testing/await_task.h"
#include "testing/vpn_fixture.h"

#include <QTest>
#include <functional>

using namespace zuvo::test;

namespace {

struct Observed {
    VpnViewState state;
    QString error;
    std::optional<VpnErrorCode> code;
};

// Every state the holder passes through, and a hook on each.
class StateRecorder : public QObject {
public:
    explicit StateRecorder(VpnProvider& vpn) : vpn_(vpn) {
        connect(&vpn, &VpnProvider::stateChanged, this, [this] {
            const Observed now{vpn_.state(), vpn_.errorText(), vpn_.errorCode()};
            if (history.isEmpty() || history.last().state != now.state)
                history.append(now);
            if (onChange)
                onChange(now);
        });
    }

    bool reached(VpnViewState state) const {
        return std::any_of(history.begin(), history.end(),
                           [state](const Observed& seen) { return seen.state == state; });
    }

    QList<Observed> history;
    std::function<void(const Observed&)> onChange;

private:
    VpnProvider& vpn_;
};

// The watchdog's debug lines as they are written, with a hook on each; they still reach the
// handler before (so QTest::ignoreMessage keeps working).
class WatchdogLog {
public:
    WatchdogLog() {
        current_ = this;
        previous_ = qInstallMessageHandler(&WatchdogLog::handle);
    }
    ~WatchdogLog() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    WatchdogLog(const WatchdogLog&) = delete;
    WatchdogLog& operator=(const WatchdogLog&) = delete;

    qsizetype count(const QString& line) const { return lines_.count(line); }

    std::function<void(const QString&)> onLine;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current_ && text.startsWith(QLatin1String("Internet watchdog: "))) {
            current_->lines_.append(text);
            if (current_->onLine)
                current_->onLine(text);
        }
        if (previous_)
            previous_(type, context, text);
    }

    static inline WatchdogLog* current_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

} // namespace

class WatchdogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<VpnFixture>(); }
    void cleanup() { fixture_.reset(); }

    // Three failed tunnel checks stop the VPN and ask for a reconnect; once the probes answer
    // again, one automatic reconnect brings the connection back.
    void lostTunnelIsStoppedAndReconnected() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QCOMPARE(vpn.state(), VpnViewState::connected);

        StateRecorder recorder(vpn);
        std::optional<Observed> lost;
        recorder.onChange = [&](const Observed& seen) {
            if (seen.state == VpnViewState::reconnectRequired && !lost) {
                lost = seen;
                fixture_->probes.answer(true);
            }
        };
        fixture_->probes.answer(false);

        QVERIFY(waitUntil([&] { return lost.has_value(); }));
        QCOMPARE(lost->error, QStringLiteral("VPN tunnel lost internet"));
        QCOMPARE(lost->code, std::optional(VpnErrorCode::noInternet));
        QVERIFY(recorder.reached(VpnViewState::disconnecting));

        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::connected; }));
        QVERIFY(vpn.isRunning());
        QVERIFY(!vpn.watchdog().autoReconnectPending());
        QCOMPARE(vpn.watchdog().autoReconnectAttempts(), 0);
        QCOMPARE(fixture_->engineRuns().size(), 2u);
        QVERIFY(fixture_->engineRunning());
    }

    // Every reconnect fails (the tunnel still carries nothing): after five attempts the
    // watchdog gives up and says so.
    void fiveFailedReconnectsGiveUp() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        fixture_->probes.answer(false);

        QVERIFY(waitUntil(
            [&] { return vpn.errorCode() == std::optional(VpnErrorCode::autoReconnectFailed); },
            60s));
        QCOMPARE(vpn.state(), VpnViewState::reconnectRequired);
        QVERIFY(!vpn.watchdog().autoReconnectPending());
        QCOMPARE(fixture_->engineRuns().size(), 6u);
        // No further attempt follows.
        QTest::qWait(int(fastTiming().watchdogPeriod.count() * 4));
        QCOMPARE(fixture_->engineRuns().size(), 6u);
        QCOMPARE(vpn.state(), VpnViewState::reconnectRequired);
    }

    // Two looks at a physical network that is down stop the VPN; while it stays down the
    // reconnect waits, and the user's own disconnect then withdraws it for good.
    void physicalLossStopsAndUserDisconnectWithdrawsTheReconnect() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        QTest::ignoreMessage(QtDebugMsg, "Internet watchdog: physical network loss 1/2");
        QTest::ignoreMessage(QtDebugMsg, "Internet watchdog: physical network loss 2/2");
        fixture_->physical.setUp(false);

        QVERIFY(waitUntil([&] { return vpn.state() == VpnViewState::reconnectRequired; }));
        QCOMPARE(vpn.errorCode(), std::optional(VpnErrorCode::noInternet));
        QCOMPARE(vpn.errorText(), QString());
        QVERIFY(!vpn.isRunning());
        QVERIFY(!fixture_->engineRunning());
        QVERIFY(vpn.watchdog().autoReconnectPending());

        awaitTask(vpn.stopVpn());
        QVERIFY(!vpn.watchdog().autoReconnectPending());
        fixture_->physical.setUp(true);
        QTest::qWait(int(fastTiming().watchdogPeriod.count() * 4));
        QCOMPARE(vpn.state(), VpnViewState::idle);
        QCOMPARE(fixture_->engineRuns().size(), 1u);
    }

    // Two failed tunnel checks followed by a good one are forgiven: two more failures after it
    // do not stop the VPN, where a third in a row would.
    void passingTunnelTroubleIsForgiven() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        const QString secondFailure =
            QStringLiteral("Internet watchdog: VPN tunnel internet failed 2/3");
        const QString recovered =
            QStringLiteral("Internet watchdog: VPN internet recovered, resetting failures");
        WatchdogLog log;
        log.onLine = [&](const QString& line) {
            if (line == secondFailure)
                fixture_->probes.answer(true);
            else if (line == recovered)
                fixture_->probes.answer(false);
        };
        fixture_->probes.answer(false);

        QVERIFY(waitUntil([&] { return log.count(recovered) == 2; }, 20s));
        fixture_->probes.answer(true);
        QCOMPARE(log.count(secondFailure), 2);
        QCOMPARE(log.count(QStringLiteral("Internet watchdog: VPN tunnel internet failed 3/3")), 0);
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QCOMPARE(fixture_->engineRuns().size(), 1u);
    }

    // One look at a lost physical network followed by one that finds it up starts the count
    // anew: a second loss after it is again the first of two, and the VPN stays up.
    void passingPhysicalLossIsForgiven() {
        VpnProvider& vpn = *fixture_->provider;
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        const QString firstLoss = QStringLiteral("Internet watchdog: physical network loss 1/2");
        WatchdogLog log;
        bool lookedUpSinceLoss = false;
        log.onLine = [&](const QString& line) {
            if (line == firstLoss) {
                fixture_->physical.setUp(true);
                lookedUpSinceLoss = false;
            }
        };
        // A check that finds the physical network up goes on to ask the tunnel probes.
        QObject scope;
        connect(&fixture_->probes.server, &TestHttpServer::requestReceived, &scope, [&] {
            if (log.count(firstLoss) == 1 && !lookedUpSinceLoss) {
                lookedUpSinceLoss = true;
                fixture_->physical.setUp(false);
            }
        });
        fixture_->physical.setUp(false);

        QVERIFY(waitUntil([&] { return log.count(firstLoss) == 2; }, 20s));
        QCOMPARE(log.count(QStringLiteral("Internet watchdog: physical network loss 2/2")), 0);
        QCOMPARE(vpn.state(), VpnViewState::connected);
        QVERIFY(vpn.isRunning());
        QCOMPARE(fixture_->engineRuns().size(), 1u);
    }

    // Nothing is judged inside the grace period after a connect.
    void gracePeriodAfterConnect() {
        VpnTiming timing = fastTiming();
        timing.startGrace = 60s;
        VpnProvider vpn(fixture_->options(timing));
        awaitTask(vpn.startVpn(std::nullopt, testServer(4)));
        fixture_->probes.answer(false);
        QTest::ignoreMessage(QtDebugMsg, "Internet watchdog: inside VPN start grace window");
        QTest::qWait(int(timing.watchdogPeriod.count() * 4));
        QCOMPARE(vpn.state(), VpnViewState::connected);
        awaitTask(vpn.stopVpn());
    }

private:
    std::unique_ptr<VpnFixture> fixture_;
};

QTEST_GUILESS_MAIN(WatchdogTest)
#include "watchdog_test.moc"
