#include "client/host/client_program.h"
#include "platform/paths.h"
#include "services/in_memory_secure_storage.h"
#include "services/native_channel.h"
#include "services/preferences.h"
#include "testing/await_task.h"
#include "testing/test_http_server.h"
#include "tests/support/service_process.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using zuvo::host::ClientProgram;
using zuvo::host::HostWindow;
using zuvo::test::ScriptedResponse;

// The client program's window and channels as main() builds them, on the offscreen platform.
class HostWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("ZUVO_VPN_BACKEND_URL", backend_.baseUrl().toString().toUtf8());
        qputenv("ZUVO_VPN_PROBE_HOST", "localhost");
        qputenv("ZUVO_VPN_PIPE", service_.endpoint().c_str());
        qputenv("ZUVO_VPN_DATA_DIR", zuvo::platform::pathToUtf8(service_.dataDir()).c_str());
        qputenv("ZUVO_VPN_NATIVE_LOG",
                zuvo::platform::pathToUtf8(service_.root() / "runner_native.log").c_str());
        backend_.always("GET", "/api/vpn/servers",
                        ScriptedResponse::json(200, R"({"servers":[]})"));
        QVERIFY(preferences_.isValid());
        Preferences::useFile(preferences_.filePath(QStringLiteral("preferences.ini")));
        SecureStorage::setShared(std::make_shared<InMemorySecureStorage>());
    }

    // Title, place and size; hidden until shown, and the first frame is told once it is drawn.
    // A window draws only once shown: until its first frame is drawn it is shown off the screen
    // (fully transparent here), so the user never sees it empty. The command line after the
    // program name reaches the UI module in order.
    void windowOpensWithItsFirstFrame() {
        ClientProgram::Options options;
        options.arguments = {QStringLiteral("--first"), QStringLiteral("zweite Angabe"), QString()};
        ClientProgram program(options);
        QCOMPARE(program.ui().arguments(), options.arguments);

        QQuickWindow* window = program.window().window();
        QCOMPARE(window->title(), QStringLiteral("zuvo_vpn"));
        QCOMPARE(window->geometry(), QRect(10, 10, 1280, 720));
        QVERIFY(!window->isVisible());
        QVERIFY(!program.window().hasShownFirstFrame());

        // Told before the window's own handler of the same frame runs.
        std::optional<qreal> opacityAtFirstFrame;
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [&] {
                if (!opacityAtFirstFrame)
                    opacityAtFirstFrame = window->opacity();
            },
            Qt::QueuedConnection);
        QSignalSpy firstFrame(&program.window(), &HostWindow::firstFrame);
        program.window().show();
        QVERIFY(firstFrame.wait(10000));
        QCOMPARE(opacityAtFirstFrame, std::optional<qreal>(0.0));
        QVERIFY(window->isVisible());
        QCOMPARE(window->opacity(), 1.0);
        QTest::qWait(100);
        QCOMPARE(firstFrame.count(), 1);
    }

    // Both channels answer from the program's own channel thread.
    void channelsAnswer() {
        ClientProgram program({});
        const nlohmann::json id = zuvo::test::awaitTask(
            NativeChannel(QStringLiteral("device_identity"))
                .invokeMethod(QStringLiteral("getWindowsDeviceId"), nullptr, 10s));
        QVERIFY(id.is_object() || id.is_string());
        const nlohmann::json running =
            zuvo::test::awaitTask(NativeChannel(QStringLiteral("v2ray"))
                                      .invokeMethod(QStringLiteral("isRunning"), nullptr, 10s));
        QVERIFY(running.is_boolean());
        QCOMPARE(running.get<bool>(), false);
    }

    // A call still waiting when the program ends is answered, and the exit does not wait for it
    // longer than the channels' stop grace.
    void exitsCleanlyWithACallInFlight() {
        ClientProgram::Options options;
        options.channelStopGrace = 500ms;
        auto program = std::make_unique<ClientProgram>(options);
        program->window().show();
        QVERIFY(QTest::qWaitForWindowExposed(program->window().window()));

        // The route helper takes seconds: the call waits on the service.
        service_.standIns().set(zuvo::test_support::StandIn::RouteHelper, {{"sleep_ms", "5000"}});
        std::optional<QString> failure;
        bool answered = false;
        auto call = [](std::optional<QString>& failure, bool& answered) -> QCoro::Task<> {
            nlohmann::json arguments;
            arguments["action"] = "start";
            arguments["serverHost"] = "203.0.113.7";
            try {
                NativeChannel channel(QStringLiteral("v2ray"));
                auto request = channel.invokeMethod(QStringLiteral("runHelper"), arguments, 30s);
                co_await request;
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
            answered = true;
        };
        auto inFlight = call(failure, answered);
        QTest::qWait(50);

        QElapsedTimer clock;
        clock.start();
        program->tearDown();
        QVERIFY2(clock.elapsed() < 5000, "the exit waited for the service");
        QTRY_VERIFY(answered);
        QVERIFY(failure.has_value());
        program.reset();
        service_.standIns().clear(zuvo::test_support::StandIn::RouteHelper);
    }

private:
    zuvo::test_support::ServiceProcess service_;
    zuvo::test::TestHttpServer backend_;
    QTemporaryDir preferences_;
};

QTEST_MAIN(HostWindowTest)
#include "host_window_test.moc"
