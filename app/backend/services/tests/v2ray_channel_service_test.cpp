// The channel wrapper against the real native handler of the client program and the real
// engine service with the stand-in engine and route helper: what the UI does is what runs.
#include "channel/channel_thread.h"
#include "client/native_log.h"
#include "client/program_data_folder.h"
#include "client/v2ray_channel_handler.h"
#include "platform/paths.h"
#include "services/native_channel.h"
#include "services/v2ray_channel.h"
#include "testing/await_task.h"
#include "tests/support/service_process.h"

#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;
using zuvo::channel::ChannelRegistry;
using zuvo::channel::ChannelThread;
using zuvo::channel::MethodCall;
using zuvo::channel::MethodResult;
using zuvo::test::awaitTask;
using zuvo::test_support::kUsableEngineConfig;
using zuvo::test_support::ServiceProcess;
using zuvo::test_support::StandIn;

namespace {

const QString kHost = QStringLiteral("203.0.113.7");
using Calls = std::vector<std::vector<std::string>>;

} // namespace

class V2RayChannelServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        V2RayChannelTiming fast = V2RayChannel::timing();
        fast.lockPoll = 10ms;
        fast.enginePollInterval = 50ms;
        fast.safeStopPause = 30ms;
        V2RayChannel::setTiming(fast);
    }

    void init() {
        service_ = std::make_unique<ServiceProcess>();
        qputenv("ZUVO_VPN_DATA_DIR", zuvo::platform::pathToUtf8(service_->dataDir()).c_str());
        log_ = std::make_shared<zuvo::client::NativeLog>(
            std::vector<std::filesystem::path>{service_->root() / "runner_native.log"});
        thread_ = std::make_unique<ChannelThread>();
        registry_ = std::make_unique<ChannelRegistry>(*thread_);
        zuvo::client::registerV2rayChannel(*registry_, realHandler());
        NativeChannel::setRegistry(registry_.get());
    }

    void cleanup() {
        NativeChannel::setRegistry(nullptr);
        registry_.reset();
        thread_.reset();
        log_.reset();
        service_.reset();
        qunsetenv("ZUVO_VPN_DATA_DIR");
    }

    void fullStartThenSafeStop() {
        awaitTask(V2RayChannel::startVpnMethod(kUsableEngineConfig, "allow", {}, kHost));
        QVERIFY(awaitTask(V2RayChannel::isRunningWinVPN()));
        QCOMPARE(engineRuns(), Calls({{"run", "-config",
                                       zuvo::platform::pathToUtf8(service_->engineConfigFile())}}));
        QCOMPARE(routeRuns(),
                 Calls({{"stop", kHost.toStdString()}, {"start", kHost.toStdString()}}));

        awaitTask(V2RayChannel::safeStopWindows(kHost));
        QVERIFY(!awaitTask(V2RayChannel::isRunningWinVPN()));
        QCOMPARE(routeRuns().back(), std::vector<std::string>({"stop", kHost.toStdString()}));
        QVERIFY(service_->logged("[XRAY] stopped."));
    }

    // The helper refuses the route: the engine goes down again and the route is removed.
    void failedRouteStartRollsBack() {
        service_->standIns().set(StandIn::RouteHelper, {{"start.exit", "2"}});
        const auto failure =
            failureOf(V2RayChannel::startVpnMethod(kUsableEngineConfig, "allow", {}, kHost));
        QCOMPARE(failure.code(), VpnChannelErrorCode::helperStartFailed);
        QCOMPARE(failure.userMessage(),
                 QStringLiteral("The VPN network route could not be prepared. Please try again."));
        QVERIFY2(failure.technical().startsWith("Helper start failed: exitCode=2, timedOut=false"),
                 qPrintable(failure.technical()));

        QVERIFY(!awaitTask(V2RayChannel::isRunningWinVPN()));
        QCOMPARE(engineRuns().size(), 1u);
        const std::string host = kHost.toStdString();
        QCOMPARE(routeRuns(), Calls({{"stop", host}, {"start", host}, {"stop", host}}));
    }

    // The service's start check catches an engine that ends at once: the start itself fails,
    // and no route is touched beyond the clean-up before the start.
    void engineEndingAtOnceStartsNoRoute() {
        service_->standIns().set(StandIn::Engine, {{"exit", "23"}, {"message", "bad vless"}});
        const auto failure =
            failureOf(V2RayChannel::startVpnMethod(kUsableEngineConfig, "allow", {}, kHost));
        QCOMPARE(failure.code(), VpnChannelErrorCode::engineStartFailed);
        QCOMPARE(failure.userMessage(),
                 QStringLiteral("The VPN engine could not be started. Please try again."));
        QVERIFY2(failure.technical().startsWith("PlatformException(code=START_FAILED"),
                 qPrintable(failure.technical()));
        QCOMPARE(routeRuns(), Calls({{"stop", kHost.toStdString()}}));
        QVERIFY(awaitTask(V2RayChannel::getXrayLastError()).endsWith("bad vless"));
    }

    // An engine that passes the service's start check and dies before the wrapper sees it
    // running: no route is started.
    void engineDyingAfterTheStartCheckStartsNoRoute() {
        const auto endNow = service_->root() / "end-now";
        service_->standIns().set(
            StandIn::Engine, {{"exit", "1"}, {"exit_on_file", zuvo::platform::pathToUtf8(endNow)}});
        // The first look comes after the engine has ended.
        V2RayChannelTiming timing = V2RayChannel::timing();
        const V2RayChannelTiming saved = timing;
        auto restore = qScopeGuard([saved] { V2RayChannel::setTiming(saved); });
        timing.enginePollAttempts = 1;
        V2RayChannel::setTiming(timing);
        endEngineBeforeIsRunning(endNow);

        const auto failure =
            failureOf(V2RayChannel::startVpnMethod(kUsableEngineConfig, "allow", {}, kHost));
        QCOMPARE(failure.code(), VpnChannelErrorCode::engineStartFailed);
        QCOMPARE(failure.technical(),
                 QStringLiteral("Windows engine did not report running in time."));
        QCOMPARE(routeRuns(), Calls({{"stop", kHost.toStdString()}}));
    }

    // A native call of two seconds leaves the GUI thread free: its timer keeps firing while the
    // call has not finished. A call that held the thread would be done before the first tick.
    void slowNativeCallDoesNotBlockTheGuiThread() {
        service_->standIns().set(StandIn::RouteHelper, {{"sleep_ms", "2000"}});
        int ticksDuringCall = 0;
        QTimer timer;
        timer.setInterval(50);
        auto call = V2RayChannel::runHelper(QStringLiteral("start"), kHost, 10000);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!call.isReady())
                ++ticksDuringCall;
        });
        timer.start();
        QVERIFY(QTest::qWaitFor([&] { return ticksDuringCall >= 3; }, 10000));
        timer.stop();
        const HelperResult result = awaitTask(std::move(call));
        QVERIFY(result.ok);
    }

private:
    static VpnChannelException failureOf(QCoro::Task<> task) {
        try {
            awaitTask(std::move(task));
        } catch (const VpnChannelException& e) {
            return e;
        }
        QTest::qFail("the sequence did not fail", __FILE__, __LINE__);
        return VpnChannelException(VpnChannelErrorCode::nativeFailure, {});
    }

    // The client program's own handler, talking to the test's service.
    std::shared_ptr<zuvo::client::V2RayChannelHandler> realHandler() {
        return std::make_shared<zuvo::client::V2RayChannelHandler>(
            zuvo::client::ServicePipeClient(service_->endpoint()), log_,
            &zuvo::client::runtimeConfigFile);
    }

    // The first isRunning call that finds the engine running ends it and waits until the
    // service has seen it end (the clean-up before the start asks too, with no engine yet).
    void endEngineBeforeIsRunning(const std::filesystem::path& endFile) {
        auto real = realHandler();
        ServiceProcess* service = service_.get();
        registry_->setHandler(
            "v2ray",
            [real, endFile, service](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                const auto running = [service] {
                    return service->request("xray_status").value_or("").find("running=true") !=
                           std::string::npos;
                };
                if (call.method == "isRunning" && running()) {
                    zuvo::test_support::writeWholeFile(endFile, "");
                    const auto limit = std::chrono::steady_clock::now() + 60s;
                    while (running() && std::chrono::steady_clock::now() < limit) {
                        std::this_thread::sleep_for(10ms);
                    }
                }
                real->handleV2rayCall(call, std::move(result));
            });
    }

    Calls engineRuns() const { return service_->standIns().calls(StandIn::Engine); }
    Calls routeRuns() const { return service_->standIns().calls(StandIn::RouteHelper); }

    std::unique_ptr<ServiceProcess> service_;
    std::shared_ptr<zuvo::client::NativeLog> log_;
    std::unique_ptr<ChannelThread> thread_;
    std::unique_ptr<ChannelRegistry> registry_;
};

QTEST_GUILESS_MAIN(V2RayChannelServiceTest)
#include "v2ray_channel_service_test.moc"
