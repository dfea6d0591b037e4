/*
 * Drives NativeChannel against a ChannelRegistry whose handlers run on a ChannelThread, checking
 * how each kind of handler answer reaches the awaiting caller. init builds a fresh thread and
 * registry for every test and installs the registry as the process-wide one; cleanup clears it,
 * then destroys the registry before the thread it was built on. A test sets a handler for a
 * channel name, calls invokeMethod with a time limit and awaits the task: success gives a json
 * value, error a PlatformException, a missing handler or registry a MissingPluginException, and an
 * expired limit a ChannelTimeoutException.
 */
#include "channel/channel_thread.h"
#include "services/native_channel.h"
#include "testing/await_task.h"

#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;
using zuvo::channel::ChannelRegistry;
using zuvo::channel::ChannelThread;
using zuvo::channel::MethodCall;
using zuvo::channel::MethodResult;
using zuvo::test::awaitTask;

namespace {

// A handler's result kept for answering later, from the test's thread.
struct HeldResult {
    // Guards result, which the handler sets on the channel thread and the test reads on its own
    // thread.
    std::mutex mutex;
    // Holding the result leaves the call unanswered until the test answers it.
    std::unique_ptr<MethodResult> result;
};

} // namespace

class NativeChannelTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        thread_ = std::make_unique<ChannelThread>();
        registry_ = std::make_unique<ChannelRegistry>(*thread_);
        NativeChannel::setRegistry(registry_.get());
    }

    void cleanup() {
        // Cleared first so NativeChannel never points at a destroyed registry; the registry then
        // goes before the thread it refers to.
        NativeChannel::setRegistry(nullptr);
        registry_.reset();
        thread_.reset();
    }

    void answers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");

        // Reals stay reals across the crossing.
        QTest::newRow("map value") << R"({"ok":false,"exitCode":7,"ratio":17.0})"
                                   << R"(value {"exitCode":7,"ok":false,"ratio":17.0})";
        QTest::newRow("bool value") << "true"
                                    << "value true";
        QTest::newRow("null value") << "null"
                                    << "value null";
        QTest::newRow("error") << "error"
                               << "platform START_FAILED|Access is denied|{\"x\":1}";
        // An empty message arrives as empty text, not as absent, and details left out arrive as
        // null.
        QTest::newRow("error without message") << "error-empty"
                                               << "platform STOP_FAILED||null";
        // Not implemented and no handler at all give the same text, naming both the method and the
        // channel.
        QTest::newRow("not implemented")
            << "not-implemented"
            << "missing No implementation found for method probe on channel test";
        QTest::newRow("no handler")
            << "unregistered"
            << "missing No implementation found for method probe on channel test";
    }

    void answers() {
        QFETCH(QString, answer);
        QFETCH(QString, expected);

        if (answer != "unregistered") {
            registry_->setHandler(
                "test", [answer](const MethodCall&, std::unique_ptr<MethodResult> result) {
                    if (answer == "error")
                        result->error("START_FAILED", "Access is denied", json{{"x", 1}});
                    else if (answer == "error-empty")
                        result->error("STOP_FAILED", "");
                    else if (answer == "not-implemented")
                        result->notImplemented();
                    else
                        result->success(json::parse(answer.toStdString()));
                });
        }

        QString outcome;
        try {
            const json value = awaitTask(NativeChannel("test").invokeMethod("probe", {}, 10s));
            // nlohmann::json dumps object members sorted by key, which is why the map row expects
            // exitCode, ok, ratio.
            outcome = "value " + QString::fromStdString(value.dump());
        } catch (const PlatformException& e) {
            outcome = QStringLiteral("platform %1|%2|%3")
                          .arg(e.code(), e.message().value_or("<absent>"),
                               QString::fromStdString(e.details().dump()));
        } catch (const MissingPluginException& e) {
            outcome = "missing " + e.text();
        }
        QCOMPARE(outcome, expected);
    }

    void argumentsReachTheHandler() {
        auto seen = std::make_shared<json>();
        registry_->setHandler(
            "test", [seen](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                *seen = json{{"method", call.method}, {"arguments", call.arguments}};
                result->success(true);
            });
        awaitTask(NativeChannel("test").invokeMethod(
            "runHelper", json{{"action", "stop"}, {"timeoutMs", "8000"}}, 10s));
        // The arguments arrive unchanged; timeoutMs stays a string and is not turned into a
        // number.
        QCOMPARE(QString::fromStdString(seen->dump()),
                 R"({"arguments":{"action":"stop","timeoutMs":"8000"},"method":"runHelper"})");
    }

    void withoutRegistryNothingIsAvailable() {
        // Without a registry every channel is unavailable, including names never registered.
        NativeChannel::setRegistry(nullptr);
        QVERIFY_THROWS_EXCEPTION(MissingPluginException,
                                 awaitTask(NativeChannel("v2ray").invokeMethod("stop", {}, 1s)));
    }

    // A call past its limit fails at once; its late answer is dropped and the next call on
    // the channel gets its own answer.
    void timedOutCallDropsItsLateAnswer() {
        auto held = std::make_shared<HeldResult>();
        registry_->setHandler("test",
                              [held](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                                  if (call.method == "slow") {
                                      std::lock_guard lock(held->mutex);
                                      // Keeps the result without answering, so the caller's 200 ms
                                      // limit runs out.
                                      held->result = std::move(result);
                                      return;
                                  }
                                  result->success("fresh");
                              });

        QVERIFY_THROWS_EXCEPTION(ChannelTimeoutException,
                                 awaitTask(NativeChannel("test").invokeMethod("slow", {}, 200ms)));
        {
            std::lock_guard lock(held->mutex);
            QVERIFY(held->result);
            // Answering after the timeout must not reach the caller that already failed, nor any
            // later one.
            held->result->success("late");
        }
        // The next call gets fresh, not the stale late answer.
        const json value = awaitTask(NativeChannel("test").invokeMethod("fast", {}, 10s));
        QCOMPARE(QString::fromStdString(value.dump()), QStringLiteral("\"fresh\""));
    }

    // The native side works on its own thread: while it takes two seconds, timers on the GUI
    // thread keep firing, and the caller resumes on the GUI thread.
    void slowNativeCallLeavesGuiThreadResponsive() {
        registry_->setHandler("test", [](const MethodCall&, std::unique_ptr<MethodResult> result) {
            // Blocks the channel thread, not the GUI thread, for two seconds.
            std::this_thread::sleep_for(2s);
            result->success(true);
        });

        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(50ms);

        const json value = awaitTask(resumeThreadOf(NativeChannel("test")));
        ticker.stop();

        QCOMPARE(QString::fromStdString(value.dump()), QStringLiteral("true"));
        // At 50 ms a free GUI thread could tick about 40 times in two seconds; 3 is a loose floor
        // that still fails if that thread was held the whole time.
        QVERIFY2(ticks >= 3, qPrintable(QStringLiteral("GUI timer fired %1 times").arg(ticks)));
        // The coroutine resumed on the thread that started it.
        QCOMPARE(resumedOn_, QThread::currentThread());
    }

private:
    // Taking the channel by value keeps it alive in the coroutine frame across the suspension.
    QCoro::Task<json> resumeThreadOf(NativeChannel channel) {
        // Held in a local: GCC 12 destroys the temporaries of a co_await expression twice.
        auto call = channel.invokeMethod("slow", {}, 30s);
        json value = co_await call;
        // Recorded after the await, so it names the thread the coroutine resumed on.
        resumedOn_ = QThread::currentThread();
        co_return value;
    }

    std::unique_ptr<ChannelThread> thread_;
    std::unique_ptr<ChannelRegistry> registry_;
    // Set by resumeThreadOf; null until such a call resumes.
    QThread* resumedOn_ = nullptr;
};

QTEST_GUILESS_MAIN(NativeChannelTest)
#include "native_channel_test.moc"
