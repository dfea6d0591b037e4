/*
 * Drives V2RayChannel's start, safe stop, plain calls, queries and helper-result parsing against
 * FakeV2ray, a scripted handler for the native "v2ray" channel, on a real ChannelThread and
 * ChannelRegistry. Each test builds a fresh thread, registry and fake in init and hands the
 * registry to NativeChannel, so every V2RayChannel call reaches FakeV2ray::handle on the channel
 * thread. The fake records each call by name, with runHelper calls also carrying their action,
 * host and timeout, and it can script answers, errors and delays per method. Tests then take the
 * recorded calls and compare exact sequences, or they check the VpnChannelException that a failing
 * sequence ends with. initTestCase shortens the polls and call limits so retries and time-outs
 * finish quickly.
 */
#include "channel/channel_thread.h"
#include "services/native_channel.h"
#include "services/v2ray_channel.h"
#include "testing/await_task.h"

#include <QTest>
#include <chrono>
#include <map>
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
using Code = VpnChannelErrorCode;
// Registering the enum lets QTest carry Code values as a data column in errorMapping_data.
Q_DECLARE_METATYPE(VpnChannelErrorCode)

namespace {

const QString kHost = QStringLiteral("10.0.0.1");

// A scripted native end of the "v2ray" channel: an engine that runs after `start` and stops
// after `stop`, a route helper answering per action, and scripted answers per method. Runs on
// the channel thread; the test reads what it recorded.
struct FakeV2ray {
    // handle and takeCalls lock this mutex, because handle runs on the channel thread while the
    // test thread reads the recorded calls.
    std::mutex mutex;
    std::vector<std::string> calls;
    // Holds the arguments of the latest start call, so a test can check the exact JSON the wrapper
    // sent.
    json startArguments;
    bool running = false;
    // When false, start still answers success but running stays false, so every later isRunning
    // poll reports a stopped engine.
    bool engineStarts = true;
    // When false, stop still answers success but running stays true, so the wait for a stopped
    // engine never ends.
    bool engineStops = true;
    // An action with no entry here gets a successful answer with exit code 0.
    std::map<std::string, json> helperAnswers;               // by action
    // A method with a script skips the simulated engine and helper entirely; the script format is
    // described at answerScripted.
    std::map<std::string, std::string> scripted;             // method -> scripted answer
    // The delay is slept on the channel thread before the method answers, which holds back every
    // later call on that thread as well.
    std::map<std::string, std::chrono::milliseconds> delays; // method -> time taken

    // Records the call under the lock, then sleeps any delay outside the lock and answers from a
    // script if one is set; otherwise it answers from the simulated engine and helper state.
    void handle(const MethodCall& call, std::unique_ptr<MethodResult> result) {
        std::string script;
        std::chrono::milliseconds delay{0};
        {
            std::lock_guard lock(mutex);
            std::string entry = call.method;
            if (call.method == "runHelper") {
                entry += " " + call.arguments.value("action", std::string()) + " " +
                         call.arguments.value("serverHost", std::string()) + " " +
                         call.arguments.value("timeoutMs", std::string());
            }
            calls.push_back(entry);
            if (auto it = scripted.find(call.method); it != scripted.end())
                script = it->second;
            if (auto it = delays.find(call.method); it != delays.end())
                delay = it->second;
        }
        std::this_thread::sleep_for(delay);
        if (!script.empty()) {
            answerScripted(script, *result);
            return;
        }
        std::lock_guard lock(mutex);
        if (call.method == "start") {
            startArguments = call.arguments;
            // start never clears running: the engine runs afterwards if it already ran or if
            // engineStarts is set.
            running = running || engineStarts;
            result->success(true);
        } else if (call.method == "stop") {
            // stop clears running only when engineStops is set.
            running = running && !engineStops;
            result->success(true);
        } else if (call.method == "isRunning") {
            result->success(running);
        } else if (call.method == "runHelper") {
            const std::string action = call.arguments.value("action", std::string());
            auto it = helperAnswers.find(action);
            result->success(it != helperAnswers.end()
                                ? it->second
                                : json{{"ok", true},
                                       {"exitCode", 0},
                                       {"timedOut", false},
                                       {"message", "ok=true;exitCode=0;message=helper finished"}});
        } else {
            // Every other method answers not implemented, which errorMapping shows reaching the
            // caller as methodUnavailable.
            result->notImplemented();
        }
    }

    // "value <json>", "error CODE|message|details", "error-no-message CODE", "not-implemented".
    static void answerScripted(const std::string& script, MethodResult& result) {
        // The kind is the text before the first space; with no space, as in "not-implemented", the
        // whole script is the kind and rest is empty.
        const auto space = script.find(' ');
        const std::string kind = script.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : script.substr(space + 1);
        if (kind == "value") {
            result.success(json::parse(rest));
        } else if (kind == "error") {
            // "START_FAILED||\"permission denied\"" splits into code START_FAILED, an empty
            // message, and details parsed as the JSON string "permission denied"; when nothing
            // follows the second bar, the details are null JSON.
            const auto bar1 = rest.find('|');
            const auto bar2 = rest.find('|', bar1 + 1);
            const std::string details = rest.substr(bar2 + 1);
            result.error(rest.substr(0, bar1), rest.substr(bar1 + 1, bar2 - bar1 - 1),
                         details.empty() ? json() : json::parse(details));
        } else {
            // Any kind other than value and error answers not implemented.
            result.notImplemented();
        }
    }

    // Returns the recorded calls and empties the list, so each comparison sees only the calls made
    // since the previous take.
    std::vector<std::string> takeCalls() {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
};

// Converts the calls to a QStringList so tests can use QCOMPARE, indexOf, contains and count on
// them.
QStringList toList(const std::vector<std::string>& calls) {
    QStringList list;
    for (const auto& call : calls)
        list << QString::fromStdString(call);
    return list;
}

// Each of the eight lines is a letter repeated 48 times followed by CRLF, so the text has line
// breaks to flatten and runs longer than the 300-character cut.
QString fourHundredCharacterMessage() {
    QString text;
    for (int line = 0; line < 8; ++line)
        text += QString(48, QChar('a' + line)) + "\r\n";
    return text; // 8 * 50 = 400 characters
}

} // namespace

class V2RayChannelTest : public QObject {
    Q_OBJECT

private slots:
    // errorMapping calls this again after each row to undo its shortened stopCall.
    void initTestCase() {
        V2RayChannelTiming fast;
        // The chained assignment gives all four plain calls the same 5-second limit.
        fast.startCall = fast.stopCall = fast.isRunningCall = fast.lastErrorCall = 5s;
        fast.helperCallMargin = 5s;
        fast.lockPoll = 10ms;
        fast.enginePollInterval = 10ms;
        fast.safeStopPause = 30ms;
        V2RayChannel::setTiming(fast);
    }

    // Each test starts from a new thread, registry and fake, so no recorded calls or scripts carry
    // over.
    void init() {
        thread_ = std::make_unique<ChannelThread>();
        registry_ = std::make_unique<ChannelRegistry>(*thread_);
        NativeChannel::setRegistry(registry_.get());
        fake_ = std::make_shared<FakeV2ray>();
        registry_->setHandler(
            "v2ray", [fake = fake_](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                fake->handle(call, std::move(result));
            });
    }

    // NativeChannel is unhooked first so it keeps no pointer to a destroyed registry, and the
    // registry goes before the thread it was built on.
    void cleanup() {
        NativeChannel::setRegistry(nullptr);
        registry_.reset();
        thread_.reset();
    }

    void fullStartThenSafeStop() {
        awaitTask(V2RayChannel::startVpnMethod(R"({"outbounds":[]})", "disallow",
                                               {"C:/Apps/game.exe", "C:/Apps/chat.exe"}, kHost));
        // A start first cleans up: engine stop, isRunning, route stop with 8000 ms. It then starts
        // the engine, polls isRunning until running, and starts the route with 30000 ms. The fake
        // runs at once, so one poll is enough.
        QCOMPARE(toList(fake_->takeCalls()),
                 QStringList({"stop", "isRunning", "runHelper stop 10.0.0.1 8000", "start",
                              "isRunning", "runHelper start 10.0.0.1 30000"}));
        // nlohmann::json keeps object keys sorted by default, so the dump lists apps_filter_mode,
        // config_data and selected_apps alphabetically, with the engine config carried as a
        // string.
        QCOMPARE(QString::fromStdString(fake_->startArguments.dump()),
                 QStringLiteral("{\"apps_filter_mode\":\"disallow\",\"config_data\":"
                                "\"{\\\"outbounds\\\":[]}\",\"selected_apps\":"
                                "[\"C:/Apps/game.exe\",\"C:/Apps/chat.exe\"]}"));

        awaitTask(V2RayChannel::safeStopWindows(kHost));
        // A safe stop removes the route first with a 20000 ms limit, then stops the engine and
        // checks once that it has stopped.
        QCOMPARE(toList(fake_->takeCalls()),
                 QStringList({"runHelper stop 10.0.0.1 20000", "stop", "isRunning"}));
    }

    // The route helper's "nothing to remove" exit code 7 counts as a clean stop.
    void routeStopExitCodes_data() {
        QTest::addColumn<bool>("beforeStart");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("technical");
        QTest::newRow("before start, 7") << true << 7 << ""
                                         << "";
        QTest::newRow("on disconnect, 7") << false << 7 << ""
                                          << "";
        QTest::newRow("before start, 1")
            << true << 1 << "The previous VPN route could not be cleaned up. Please try again."
            << "Pre-start helper stop failed: exitCode=1, timedOut=true, message=busy";
        QTest::newRow("on disconnect, 1")
            << false << 1 << "The VPN network route could not be cleaned up completely."
            << "Helper stop failed: exitCode=1, timedOut=true, message=busy";
    }

    void routeStopExitCodes() {
        QFETCH(bool, beforeStart);
        QFETCH(int, exitCode);
        QFETCH(QString, userMessage);
        QFETCH(QString, technical);
        // For a disconnect the engine is already running, so the safe stop has something to stop;
        // before a start it is stopped.
        fake_->running = !beforeStart;
        // ok is false for both 7 and 1, so exit code 7 alone makes the stop count as clean;
        // timedOut and "busy" show up only in the failing rows' technical text.
        fake_->helperAnswers["stop"] = {
            {"ok", exitCode == 0}, {"exitCode", exitCode}, {"timedOut", true}, {"message", "busy"}};

        auto sequence = beforeStart ? V2RayChannel::startVpnMethod("{}", "allow", {}, kHost)
                                    : V2RayChannel::safeStopWindows(kHost);
        if (userMessage.isEmpty()) {
            awaitTask(std::move(sequence));
            // With exit code 7, the start goes through and leaves the engine running, while the
            // disconnect leaves it stopped.
            QCOMPARE(fake_->running, beforeStart);
            return;
        }
        const VpnChannelException failure = failureOf(std::move(sequence));
        QCOMPARE(failure.code(), Code::helperStopFailed);
        QCOMPARE(failure.userMessage(), userMessage);
        QCOMPARE(failure.technical(), technical);
        // Nothing after the failed route stop runs: no engine start, no engine stop.
        const QStringList calls = toList(fake_->takeCalls());
        QVERIFY(!calls.contains("start"));
        // The start sequence stops the engine before it removes the route, so "stop" is present.
        // The safe stop removes the route first, so its failure prevents the engine stop.
        QCOMPARE(calls.contains("stop"), beforeStart);
    }

    void failedRouteStartRollsBack() {
        fake_->helperAnswers["start"] = {{"ok", false},
                                         {"exitCode", 2},
                                         {"timedOut", false},
                                         {"message", fourHundredCharacterMessage().toStdString()}};
        const VpnChannelException failure =
            failureOf(V2RayChannel::startVpnMethod("{}", "allow", {}, kHost));

        QCOMPARE(failure.code(), Code::helperStartFailed);
        QCOMPARE(failure.userMessage(),
                 QStringLiteral("The VPN network route could not be prepared. Please try again."));
        const QString prefix = "Helper start failed: exitCode=2, timedOut=false, message=";
        QVERIFY(failure.technical().startsWith(prefix));
        const QString sanitised = failure.technical().mid(prefix.size());
        // One line: the breaks became spaces, cut to 300 characters and marked.
        QCOMPARE(sanitised.size(), 303);
        QVERIFY(sanitised.endsWith("..."));
        QVERIFY(!sanitised.contains('\n') && !sanitised.contains('\r'));
        // Each CRLF pair becomes a single space: 48 copies of 'a', one space, then 'b' make up the
        // first 50 characters.
        QCOMPARE(sanitised.left(50), QString(48, 'a') + " b");

        const QStringList calls = toList(fake_->takeCalls());
        // From the failed route start onward the rollback runs: engine stop, a confirming
        // isRunning, and route removal with 20000 ms.
        QCOMPARE(calls.mid(calls.indexOf("runHelper start 10.0.0.1 30000")),
                 QStringList({"runHelper start 10.0.0.1 30000", "stop", "isRunning",
                              "runHelper stop 10.0.0.1 20000"}));
        QVERIFY(!fake_->running);
    }

    void engineThatNeverRunsStartsNoRoute() {
        fake_->engineStarts = false;
        const VpnChannelException failure =
            failureOf(V2RayChannel::startVpnMethod("{}", "allow", {}, kHost));
        QCOMPARE(failure.code(), Code::engineStartFailed);
        QCOMPARE(failure.userMessage(),
                 QStringLiteral("The VPN engine could not be started. Please try again."));
        QCOMPARE(failure.technical(),
                 QStringLiteral("Windows engine did not report running in time."));
        const QStringList calls = toList(fake_->takeCalls());
        // The poll count is left at its default by initTestCase, and with that default the wrapper
        // polls isRunning eight times after start before it fails, never reaching the route start.
        QCOMPARE(calls.mid(calls.indexOf("start")).count("isRunning"), 8);
        QVERIFY(!calls.contains("runHelper start 10.0.0.1 30000"));
    }

    void engineThatNeverStopsFailsTheSafeStop() {
        fake_->running = true;
        // The engine stays running whatever stop is called, so the poll after stop never reports
        // it stopped.
        fake_->engineStops = false;
        const VpnChannelException failure = failureOf(V2RayChannel::safeStopWindows(kHost));
        // A stop that never completes reaches the caller as nativeFailure, not as timeout.
        QCOMPARE(failure.code(), Code::nativeFailure);
        QCOMPARE(failure.userMessage(),
                 QStringLiteral("The VPN did not stop completely. Please try again."));
        QCOMPARE(failure.technical(),
                 QStringLiteral("Windows engine did not report stopped in time."));
    }

    // A start issued while a safe stop runs begins only once the stop has released the lock,
    // although the stop leaves the channel idle during its pauses.
    void startWaitsForARunningSafeStop() {
        fake_->running = true;
        // Each route helper call takes 100 ms, which keeps the safe stop in progress while the
        // start is already waiting for the lock.
        fake_->delays["runHelper"] = 100ms;
        awaitTask(stopThenStartTogether());
        // The whole safe stop (route stop, engine stop, isRunning) comes first; only then do the
        // start's own cleanup and the start itself run. Nothing interleaves, and the one extra
        // stop/isRunning pair is the start's cleanup.
        QCOMPARE(toList(fake_->takeCalls()),
                 QStringList({"runHelper stop 10.0.0.1 20000", "stop", "isRunning", "stop",
                              "isRunning", "runHelper stop 10.0.0.1 8000", "start", "isRunning",
                              "runHelper start 10.0.0.1 30000"}));
        QVERIFY(fake_->running);
    }

    // How each kind of native failure reaches the caller, for the plain calls.
    void errorMapping_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Code>("code");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("technical");

        const QString stopFailed = "The VPN engine could not be stopped safely.";
        const QString denied = "The application does not have permission to control the VPN.";
        const QString tooLong = "The VPN operation took too long. Please try again.";
        // In errorMapping, "unregistered" removes the handler, and the row after it shows a
        // handler answering not implemented reaching the caller in the same way.
        QTest::newRow("missing handler")
            << "stop"
            << "unregistered" << Code::methodUnavailable
            << "The VPN component is unavailable. Please restart the application."
            << "MissingPluginException(No implementation found for method stop on channel v2ray)";
        QTest::newRow("not implemented")
            << "stop"
            << "not-implemented" << Code::methodUnavailable
            << "The VPN component is unavailable. Please restart the application."
            << "MissingPluginException(No implementation found for method stop on channel v2ray)";
        // The technical text is "details=", then the message with line breaks turned into spaces,
        // or "none" when it is empty, then a space and the details; null details leave just the
        // trailing space.
        QTest::newRow("other platform error")
            << "stop"
            << "error STOP_FAILED|Cannot connect to ZuvoVPNService pipe. Error=2|"
            << Code::nativeFailure << stopFailed
            << "PlatformException(code=STOP_FAILED, details=Cannot connect to ZuvoVPNService "
               "pipe. Error=2 )";
        // A message that contains both "permission" and "denied", in any case, turns the failure
        // into permissionDenied.
        QTest::newRow("permission denied in the message, any case")
            << "start"
            << "error START_FAILED|Start refused:\nPERMISSION Denied by policy|"
            << Code::permissionDenied << denied
            << "PlatformException(code=START_FAILED, details=Start refused: PERMISSION Denied "
               "by policy )";
        QTest::newRow("permission denied in the details")
            << "start"
            << R"(error START_FAILED||"permission denied")" << Code::permissionDenied << denied
            << "PlatformException(code=START_FAILED, details=none permission denied)";
        // A code that names a denial or a permission is mapped to permissionDenied whatever the
        // message says.
        QTest::newRow("code naming a denial")
            << "stop"
            << "error ERROR_ACCESS_DENIED|x|" << Code::permissionDenied << denied
            << "PlatformException(code=ERROR_ACCESS_DENIED, "
               "details=x )";
        QTest::newRow("code naming permission")
            << "stop"
            << "error NoPermission|x|" << Code::permissionDenied << denied
            << "PlatformException(code=NoPermission, "
               "details=x )";
        // "permission" without "denied" keeps the operation's default: engineStartFailed for a
        // start.
        QTest::newRow("permission without denied keeps the default")
            << "start"
            << "error START_FAILED|permission was granted|" << Code::engineStartFailed
            << "The VPN engine could not be started. Please try again."
            << "PlatformException(code=START_FAILED, details=permission was granted )";
        // "timeout" inside the code, in any case, selects the timeout code; the next row shows the
        // same word in the message alone changes nothing.
        QTest::newRow("code naming a timeout, any case")
            << "stop"
            << "error Helper_TimeOut|slow|" << Code::timeout << tooLong
            << "PlatformException(code=Helper_TimeOut, details=slow )";
        QTest::newRow("timeout only in the message keeps the default")
            << "stop"
            << "error STOP_FAILED|timeout|" << Code::nativeFailure << stopFailed
            << "PlatformException(code=STOP_FAILED, details=timeout )";
        // The wrapper's own call limit expired, as opposed to a native error that names a timeout.
        QTest::newRow("call time-out")
            << "stop"
            << "slow" << Code::timeout << tooLong << "Native channel call timed out.";
        QTest::newRow("route stop fails")
            << "runHelper.stop"
            << "error HELPER_FAILED|Missing serverHost|" << Code::helperStopFailed
            << "The VPN route could not be cleaned up."
            << "PlatformException(code=HELPER_FAILED, details=Missing serverHost )";
        QTest::newRow("route start fails")
            << "runHelper.start"
            << "error HELPER_FAILED|Missing serverHost|" << Code::helperStartFailed
            << "The VPN route could not be prepared."
            << "PlatformException(code=HELPER_FAILED, details=Missing serverHost )";
        // A helper answer that is not a JSON object becomes invalidNativeResponse, and the
        // technical text names its JSON type.
        QTest::newRow("route answer not a map") << "runHelper.start"
                                                << "value true" << Code::invalidNativeResponse
                                                << "The VPN helper returned an invalid response."
                                                << "runHelper response type=boolean";
        QTest::newRow("route answer a list") << "runHelper.stop"
                                             << "value [0]" << Code::invalidNativeResponse
                                             << "The VPN helper returned an invalid response."
                                             << "runHelper response type=array";
    }

    void errorMapping() {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        QFETCH(Code, code);
        QFETCH(QString, userMessage);
        QFETCH(QString, technical);

        // The channel method is the part before the dot: "runHelper.stop" gives "runHelper", and
        // the action "stop" is passed separately below.
        const std::string method = operation.section('.', 0, 0).toStdString();
        if (answer == "unregistered") {
            registry_->setHandler("v2ray", nullptr);
        } else if (answer == "slow") {
            auto timing = V2RayChannel::timing();
            // The 100 ms stop limit is shorter than the fake's 600 ms delay, so the wrapper gives
            // up before the fake answers.
            timing.stopCall = 100ms;
            V2RayChannel::setTiming(timing);
            fake_->delays[method] = 600ms;
        } else {
            fake_->scripted[method] = answer.toStdString();
        }

        std::optional<VpnChannelException> failure;
        if (operation == "stop")
            failure = failureOf(V2RayChannel::stopWinVPN());
        else if (operation == "start")
            failure = failureOf(V2RayChannel::startWinVPN("{}", "allow", {}));
        else
            failure = failureOf(V2RayChannel::runHelper(operation.section('.', 1), kHost, 8000));
        // Restoring the timings before any QCOMPARE means a failed comparison, which returns
        // early, still leaves later rows with the test timings.
        initTestCase(); // back to the test timings

        // failure is always set here, because failureOf throws instead of returning when the task
        // succeeds.
        QCOMPARE(failure->code(), code);
        QCOMPARE(failure->userMessage(), userMessage);
        QCOMPARE(failure->technical(), technical);
    }

    // Queries never throw: isRunning reports false for anything but a JSON true, and the last
    // error is trimmed, with null or an error giving an empty string.
    void queriesNeverFail_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("running") << "isRunning"
                                 << "value true"
                                 << "true";
        QTest::newRow("not running") << "isRunning"
                                     << "value false"
                                     << "false";
        QTest::newRow("running as text") << "isRunning"
                                         << R"(value "true")"
                                         << "false";
        QTest::newRow("running fails") << "isRunning"
                                       << "error X|y|"
                                       << "false";
        QTest::newRow("no running handler") << "isRunning"
                                            << "not-implemented"
                                            << "false";
        QTest::newRow("last error") << "getXrayLastError"
                                    << R"(value "  ok=true;exitCode=0;message=boom\n")"
                                    << "ok=true;exitCode=0;message=boom";
        QTest::newRow("last error null") << "getXrayLastError"
                                         << "value null"
                                         << "";
        QTest::newRow("last error fails") << "getXrayLastError"
                                          << "error X|y|"
                                          << "";
    }

    void queriesNeverFail() {
        QFETCH(QString, method);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        fake_->scripted[method.toStdString()] = answer.toStdString();
        if (method == "isRunning") {
            QCOMPARE(awaitTask(V2RayChannel::isRunningWinVPN()) ? "true" : "false", expected);
            // Both running queries read the same scripted isRunning answer and must agree.
            QCOMPARE(awaitTask(V2RayChannel::getVpnRunning()) ? "true" : "false", expected);
        } else {
            QCOMPARE(awaitTask(V2RayChannel::getXrayLastError()), expected);
        }
    }

    void helperResultFromMap_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        // The text "0" is read as exit code 0, while "abc" in the next row falls back to -1, as
        // does a missing code.
        QTest::newRow("exit code as text") << QByteArray(R"({"ok": true, "exitCode": "0"})")
                                           << "HelperResult(ok=true, exitCode=0, timedOut=false)"
                                           << "";
        QTest::newRow("exit code not a number")
            << QByteArray(R"({"exitCode": "abc"})")
            << "HelperResult(ok=false, exitCode=-1, timedOut=false)"
            << "";
        QTest::newRow("nothing") << QByteArray("{}")
                                 << "HelperResult(ok=false, exitCode=-1, timedOut=false)"
                                 << "";
        // A fractional exit code is truncated: 7.9 becomes 7.
        QTest::newRow("real exit code") << QByteArray(R"({"exitCode": 7.9, "timedOut": true})")
                                        << "HelperResult(ok=false, exitCode=7, timedOut=true)"
                                        << "";
        // 3221225477 does not fit a 32-bit int, yet it is kept whole.
        QTest::newRow("Windows status code")
            << QByteArray(R"({"ok": false, "exitCode": 3221225477})")
            << "HelperResult(ok=false, exitCode=3221225477, timedOut=false)"
            << "";
        // The flags count only as JSON booleans: the text "true" and the number 1 both read as
        // false, a null exit code gives -1, and a non-text message 5 becomes "5".
        QTest::newRow("flags only as booleans")
            << QByteArray(R"({"ok": "true", "timedOut": 1, "exitCode": null, "message": 5})")
            << "HelperResult(ok=false, exitCode=-1, timedOut=false)"
            << "5";
    }

    void helperResultFromMap() {
        QFETCH(QByteArray, map);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        const HelperResult result = HelperResult::fromMap(json::parse(map.toStdString()));
        QCOMPARE(result.toString(), expected);
        QCOMPARE(result.message, message);
    }

private:
    // Both sequences are created before either is awaited, so the start is already waiting while
    // the safe stop runs.
    QCoro::Task<> stopThenStartTogether() {
        auto stop = V2RayChannel::safeStopWindows(kHost);
        auto start = V2RayChannel::startVpnMethod("{}", "allow", {}, kHost);
        co_await stop;
        co_await start;
    }

    // Returns the VpnChannelException the task ends with; a task that succeeds makes this throw
    // instead, so the test cannot go on with no failure to check.
    template <typename T> static VpnChannelException failureOf(QCoro::Task<T> task) {
        try {
            awaitTask(std::move(task));
        } catch (const VpnChannelException& e) {
            return e;
        }
        throw std::runtime_error("the operation did not fail");
    }

    std::unique_ptr<ChannelThread> thread_;
    std::unique_ptr<ChannelRegistry> registry_;
    // The handler lambda in init shares ownership, so tests can set scripts and read recorded
    // state through this pointer.
    std::shared_ptr<FakeV2ray> fake_;
};

// Builds main around a QCoreApplication without a GUI and runs every slot of V2RayChannelTest.
QTEST_GUILESS_MAIN(V2RayChannelTest)
#include "v2ray_channel_test.moc"
