/*
 * Drives the VPN engine and its route helper over the native "v2ray" channel, turning each failure
 * into a VpnChannelException with a user message and a logged technical text. Every native call
 * goes through invoke with a timeout read from g_timing at the moment that step runs.
 * startVpnMethod and safeStopWindows run their sequences under one cooperative flag, so a start
 * and a stop never interleave. A start clears any previous engine and route, starts the engine,
 * polls until it reports running, then asks the helper for the route and rolls back if that fails.
 * A safe stop removes the route first, then stops the engine and polls until it reports stopped.
 */
#include "services/v2ray_channel.h"

#include "model/json_fields.h"
#include "services/native_channel.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Process-wide timing shared by every call; each step reads it when it starts, so a setTiming
// during a running sequence affects only the steps that follow.
V2RayChannelTiming g_timing;

// User texts reused by several failure paths; the technical detail travels separately in each
// exception.
const QString kEngineStartFailed =
    QStringLiteral("The VPN engine could not be started. Please try again.");
const QString kTimeoutMessage =
    QStringLiteral("The VPN operation took too long. Please try again.");
const QString kRouteCleanupIncomplete =
    QStringLiteral("The VPN network route could not be cleaned up completely.");

// Helper action names; runHelper compares the action with "stop" to pick the error code and
// message.
const QString kStart = QStringLiteral("start");
const QString kStop = QStringLiteral("stop");

// GCC 12 destroys the temporaries of a co_await expression twice, so a call that takes an
// argument with a destructor (a QString, a json, a std::function) is held in a local task and
// then awaited; calls without such arguments, the timers among them, are awaited directly.
QCoro::Task<json> invoke(const char* method, json arguments, std::chrono::milliseconds timeout) {
    // A fresh NativeChannel named "v2ray" is built for every call; the timeout is handed to
    // invokeMethod unchanged.
    return NativeChannel(QStringLiteral("v2ray"))
        .invokeMethod(QString::fromLatin1(method), std::move(arguments), timeout);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The only trace C++ has of a caught failure is where it was caught.
QString failureLine(const QString& text, std::exception_ptr error,
                    const std::source_location& where = std::source_location::current()) {
    // The default argument is evaluated at the call site, so the trace names the line of the
    // caller that caught the failure, not this function.
    return text + exceptionText(error) + QLatin1Char('\n') + traceAt(where);
}

// Built outside the coroutines: GCC 12 mishandles initializer lists in coroutine bodies.
json startArguments(const QString& configText, const QString& appsFilterMode,
                    const QStringList& selectedApps) {
    // Each selected app becomes a JSON string; an empty list still sends an empty array under
    // "selected_apps" rather than leaving the key out.
    json apps = json::array();
    for (const QString& app : selectedApps)
        apps.push_back(app.toStdString());
    json arguments = json::object();
    arguments["config_data"] = configText.toStdString();
    arguments["apps_filter_mode"] = appsFilterMode.toStdString();
    arguments["selected_apps"] = std::move(apps);
    return arguments;
}

json helperArguments(const QString& action, const QString& host, int timeoutMs) {
    json arguments = json::object();
    arguments["action"] = action.toStdString();
    arguments["serverHost"] = host.toStdString();
    // The native side reads the budget as decimal text.
    arguments["timeoutMs"] = std::to_string(timeoutMs);
    return arguments;
}

// Exit codes 0 and 7 are the only accepted ones for a helper stop, in the pre-start cleanup and in
// the safe stop alike; a stop never looks at route.ok.
bool isAcceptedStopExitCode(qint64 exitCode) {
    return exitCode == 0 || exitCode == 7;
}

// Milliseconds since the last start or restart, as decimal text for the duration logs.
QString elapsed(const QElapsedTimer& watch) {
    return QString::number(watch.elapsed());
}

} // namespace

// One flag for all instances: start and safe-stop sequences share it.
bool V2RayChannel::_windowsLifecycleLocked = false;

const V2RayChannelTiming& V2RayChannel::timing() {
    return g_timing;
}

void V2RayChannel::setTiming(const V2RayChannelTiming& timing) {
    g_timing = timing;
}

// A function-local static, so a single stream exists for the process, created on first call.
VpnStatusStream& V2RayChannel::listenVpnStatus() {
    static VpnStatusStream stream;
    return stream;
}

// Waiters are not queued: whichever wakes first after the flag clears takes it.
QCoro::Task<> V2RayChannel::_withWindowsLifecycleLock(Action action) {
    // A cooperative flag on the one event loop: waiters look again every poll interval.
    while (_windowsLifecycleLocked)
        co_await QCoro::sleepFor(g_timing.lockPoll);
    // No suspension lies between the check above and this assignment, so on the one event loop two
    // waiters cannot both claim the flag.
    _windowsLifecycleLocked = true;
    // The destructor runs when this coroutine ends, whether the action finishes or throws, so a
    // failed sequence never leaves later callers polling forever.
    struct Release {
        ~Release() { _windowsLifecycleLocked = false; }
    } release;
    // The action is only invoked once the flag is held, so the sequence's task is not even created
    // while another sequence runs.
    auto task = action();
    co_await task;
}

QCoro::Task<> V2RayChannel::startVpnMethod(QString configText, QString appsFilterMode,
                                           QStringList selectedApps, QString host) {
    // Captures by copy so the texts live on in the action while the caller waits on the lock.
    Action sequence = [=] {
        return _startSequence(configText, appsFilterMode, selectedApps, host);
    };
    auto task = _withWindowsLifecycleLock(std::move(sequence));
    co_await task;
}

QCoro::Task<> V2RayChannel::_startSequence(QString configText, QString appsFilterMode,
                                           QStringList selectedApps, QString host) {
    try {
        QElapsedTimer watch;
        watch.start();
        // Clears an engine and route left from an earlier session; a rejected helper stop exit
        // code throws helperStopFailed and the start goes no further.
        auto cleanup = _cleanupWindowsBeforeStart(host);
        co_await cleanup;
        AppLogger::log("V2RayChannel cleanupWindowsBeforeStart durationMs=" + elapsed(watch));

        watch.restart();
        auto start = startWinVPN(configText, appsFilterMode, selectedApps);
        co_await start;
        AppLogger::log("V2RayChannel startWinVPN durationMs=" + elapsed(watch));

        watch.restart();
        // Polls isRunningWinVPN; a failing query counts as not running, so it just keeps polling
        // until the attempts run out.
        const bool running = co_await _waitUntilWindowsEngineRunning();
        AppLogger::log("V2RayChannel waitUntilWindowsEngineRunning durationMs=" + elapsed(watch) +
                       ", running=" + boolText(running));
        if (!running) {
            // No roll-back here: the caller cleans up after a failed start.
            throw VpnChannelException(
                VpnChannelErrorCode::engineStartFailed, kEngineStartFailed,
                QStringLiteral("Windows engine did not report running in time."));
        }

        watch.restart();
        // The route is only requested once the engine reports running, with its own helperStartMs
        // budget.
        auto routeStart = runHelper(kStart, host, g_timing.helperStartMs);
        const HelperResult route = co_await routeStart;
        AppLogger::log("V2RayChannel helper start durationMs=" + elapsed(watch) +
                       ", exitCode=" + QString::number(route.exitCode) +
                       ", timedOut=" + boolText(route.timedOut) + ", ok=" + boolText(route.ok));
        // For a start only the helper's ok flag decides; its exit code is logged but not judged.
        if (route.ok)
            co_return;

        // The engine is already running here, so it and any partial route are torn down before the
        // failure is thrown.
        auto rollback = _rollbackWindowsStart(host);
        co_await rollback;
        throw VpnChannelException(
            VpnChannelErrorCode::helperStartFailed,
            QStringLiteral("The VPN network route could not be prepared. Please try again."),
            "Helper start failed: exitCode=" + QString::number(route.exitCode) + ", timedOut=" +
                boolText(route.timedOut) + ", message=" + _sanitizeNativeText(route.message));
    } catch (const VpnChannelException& e) {
        // Known failures, from the cleanup, the running check, the helper or already mapped by
        // startWinVPN, are logged under this operation and rethrown unchanged.
        _recordKnownException(e, QStringLiteral("startVpnMethod"));
        throw;
    } catch (...) {
        // Anything else is mapped to engineStartFailed, keeping a more specific code when
        // _mapError finds one.
        throw _mapAndLogError(std::current_exception(), VpnChannelErrorCode::engineStartFailed,
                              QStringLiteral("The VPN could not be started. Please try again."),
                              QStringLiteral("startVpnMethod"));
    }
}

QCoro::Task<> V2RayChannel::_cleanupWindowsBeforeStart(QString host) {
    try {
        // An engine that is not running may fail to stop; that is only logged, and the poll below
        // decides.
        co_await stopNoAnVPN();
    } catch (...) {
        AppLogger::log(
            failureLine("V2RayChannel pre-start engine stop ignored: ", std::current_exception()));
    }
    // The result is ignored: the route stop and the start go ahead even if the engine still
    // reports running after every poll.
    co_await _waitUntilWindowsEngineStopped();

    auto routeStop = runHelper(kStop, host, g_timing.helperStopBeforeStartMs);
    const HelperResult route = co_await routeStop;
    // Judged by exit code alone, with the separate helperStopBeforeStartMs budget.
    if (isAcceptedStopExitCode(route.exitCode))
        co_return;
    throw VpnChannelException(
        VpnChannelErrorCode::helperStopFailed,
        QStringLiteral("The previous VPN route could not be cleaned up. Please try again."),
        "Pre-start helper stop failed: exitCode=" + QString::number(route.exitCode) +
            ", timedOut=" + boolText(route.timedOut) +
            ", message=" + _sanitizeNativeText(route.message));
}

QCoro::Task<> V2RayChannel::_rollbackWindowsStart(QString host) {
    // Every step runs whatever the one before did; nothing fails out of a roll-back.
    try {
        // Each roll-back step swallows its own failure so the next step still runs.
        co_await stopNoAnVPN();
    } catch (...) {
        AppLogger::log(
            failureLine("V2RayChannel rollback engine stop failed: ", std::current_exception()));
    }
    // The result is ignored; the route stop is tried whether or not the engine stopped.
    co_await _waitUntilWindowsEngineStopped();
    try {
        // Uses the ordinary helperStopMs budget; the outcome is only logged, never judged.
        auto routeStop = runHelper(kStop, host, g_timing.helperStopMs);
        const HelperResult route = co_await routeStop;
        AppLogger::log(
            "V2RayChannel rollback helper stop: exitCode=" + QString::number(route.exitCode) +
            ", timedOut=" + boolText(route.timedOut) + ", ok=" + boolText(route.ok));
    } catch (...) {
        AppLogger::log(
            failureLine("V2RayChannel rollback helper stop failed: ", std::current_exception()));
    }
}

QCoro::Task<> V2RayChannel::safeStopWindows(QString host) {
    Action sequence = [=] {
        return _safeStopSequence(host);
    };
    auto task = _withWindowsLifecycleLock(std::move(sequence));
    co_await task;
}

// Forwards to safeStopWindows, so it takes the same lock and runs the same sequence.
QCoro::Task<> V2RayChannel::safeStopDesktop(QString host) {
    auto task = safeStopWindows(std::move(host));
    co_await task;
}

QCoro::Task<> V2RayChannel::_safeStopSequence(QString host) {
    // The route goes before the engine on disconnect; if it cannot be removed the engine is
    // left running.
    try {
        auto routeStop = runHelper(kStop, host, g_timing.helperStopMs);
        const HelperResult route = co_await routeStop;
        AppLogger::log("V2RayChannel helper stop: exitCode=" + QString::number(route.exitCode) +
                       ", timedOut=" + boolText(route.timedOut) + ", ok=" + boolText(route.ok));
        // An exit code other than 0 or 7 aborts the stop before the engine is touched.
        if (!isAcceptedStopExitCode(route.exitCode)) {
            throw VpnChannelException(
                VpnChannelErrorCode::helperStopFailed, kRouteCleanupIncomplete,
                "Helper stop failed: exitCode=" + QString::number(route.exitCode) + ", timedOut=" +
                    boolText(route.timedOut) + ", message=" + _sanitizeNativeText(route.message));
        }
    } catch (const VpnChannelException&) {
        // Covers the throw above and runHelper's own exceptions, which already arrive as
        // VpnChannelException and are passed on unmapped.
        throw;
    } catch (...) {
        throw _mapAndLogError(std::current_exception(), VpnChannelErrorCode::helperStopFailed,
                              kRouteCleanupIncomplete,
                              QStringLiteral("safeStopWindows.helperStop"));
    }

    // A pause after the route is gone and before the engine stop.
    co_await QCoro::sleepFor(g_timing.safeStopPause);
    try {
        // A failed stop call is only logged: the poll that follows is what decides success.
        co_await stopNoAnVPN();
    } catch (...) {
        AppLogger::log(failureLine("V2RayChannel safeStopWindows engine stop ignored: ",
                                   std::current_exception()));
    }
    // Fails only when the engine still reports running after every poll; a failing running query
    // counts as stopped here.
    if (!co_await _waitUntilWindowsEngineStopped()) {
        throw VpnChannelException(
            VpnChannelErrorCode::nativeFailure,
            QStringLiteral("The VPN did not stop completely. Please try again."),
            QStringLiteral("Windows engine did not report stopped in time."));
    }
    // A second pause after the engine reports stopped, before the caller continues.
    co_await QCoro::sleepFor(g_timing.safeStopPause);
}

QCoro::Task<> V2RayChannel::startWinVPN(QString configText, QString appsFilterMode,
                                        QStringList selectedApps) {
    // Built before the try so the JSON exists outside any awaited expression.
    const json arguments = startArguments(configText, appsFilterMode, selectedApps);
    try {
        auto call = invoke("start", arguments, g_timing.startCall);
        co_await call;
    } catch (...) {
        throw _mapAndLogError(std::current_exception(), VpnChannelErrorCode::engineStartFailed,
                              kEngineStartFailed, QStringLiteral("startWinVPN"));
    }
}

QCoro::Task<> V2RayChannel::stopWinVPN() {
    return _stop(QStringLiteral("stopWinVPN"));
}

QCoro::Task<> V2RayChannel::stopNoAnVPN() {
    return _stop(QStringLiteral("stopNoAnVPN"));
}

// Both stop methods send the same "stop" call with a null argument; only the operation name in the
// log differs.
QCoro::Task<> V2RayChannel::_stop(QString operation) {
    try {
        auto call = invoke("stop", nullptr, g_timing.stopCall);
        co_await call;
    } catch (...) {
        throw _mapAndLogError(std::current_exception(), VpnChannelErrorCode::nativeFailure,
                              QStringLiteral("The VPN engine could not be stopped safely."),
                              operation);
    }
}

QCoro::Task<bool> V2RayChannel::isRunningWinVPN() {
    return _askRunning(QStringLiteral("isRunningWinVPN"));
}

QCoro::Task<bool> V2RayChannel::getVpnRunning() {
    return _askRunning(QStringLiteral("getVpnRunning"));
}

// Only a JSON true counts as running; a non-boolean answer or any failure yields false, the
// failure logged as non-fatal and never thrown.
QCoro::Task<bool> V2RayChannel::_askRunning(QString operation) {
    try {
        auto call = invoke("isRunning", nullptr, g_timing.isRunningCall);
        const json answer = co_await call;
        co_return answer.is_boolean() && answer.get<bool>();
    } catch (...) {
        _logNonFatalError(std::current_exception(), operation);
    }
    co_return false;
}

QCoro::Task<QString> V2RayChannel::getXrayLastError() {
    try {
        auto call = invoke("getXrayLastError", nullptr, g_timing.lastErrorCall);
        const json answer = co_await call;
        // The answer's text form, trimmed; a failure is logged and gives an empty string.
        co_return json_fields::textForm(answer).trimmed();
    } catch (...) {
        AppLogger::log(failureLine("getXrayLastError failed: ", std::current_exception()));
    }
    co_return QString();
}

QCoro::Task<HelperResult> V2RayChannel::runHelper(QString action, QString host, int timeoutMs) {
    const QString operation = "runHelper." + action;
    try {
        auto call = invoke("runHelper", helperArguments(action, host, timeoutMs),
                           std::chrono::milliseconds(timeoutMs) + g_timing.helperCallMargin);
        const json answer = co_await call;
        // A non-object answer carries no helper result, so it fails as invalidNativeResponse.
        if (!answer.is_object()) {
            throw VpnChannelException(
                VpnChannelErrorCode::invalidNativeResponse,
                QStringLiteral("The VPN helper returned an invalid response."),
                "runHelper response type=" + QString::fromLatin1(answer.type_name()));
        }
        // The helper's own verdict travels in the map; judging it is the caller's job.
        co_return HelperResult::fromMap(answer);
    } catch (const VpnChannelException& e) {
        _recordKnownException(e, operation);
        throw;
    } catch (...) {
        // Any action other than "stop" is treated as a start when choosing the error code and user
        // message.
        const bool stopping = action == QLatin1String("stop");
        throw _mapAndLogError(std::current_exception(),
                              stopping ? VpnChannelErrorCode::helperStopFailed
                                       : VpnChannelErrorCode::helperStartFailed,
                              stopping ? QStringLiteral("The VPN route could not be cleaned up.")
                                       : QStringLiteral("The VPN route could not be prepared."),
                              operation);
    }
}

// At most enginePollAttempts queries, sleeping after each miss, the last one too; for example 3
// attempts at a 200 ms interval take at least 600 ms before returning false, and zero attempts
// return false at once.
QCoro::Task<bool> V2RayChannel::_waitUntilWindowsEngineRunning() {
    for (int attempt = 0; attempt < g_timing.enginePollAttempts; ++attempt) {
        if (co_await isRunningWinVPN())
            co_return true;
        co_await QCoro::sleepFor(g_timing.enginePollInterval);
    }
    co_return false;
}

QCoro::Task<bool> V2RayChannel::_waitUntilWindowsEngineStopped() {
    for (int attempt = 0; attempt < g_timing.enginePollAttempts; ++attempt) {
        // The mirror of the running wait: true on the first not-running read, false after all
        // attempts.
        if (!co_await isRunningWinVPN())
            co_return true;
        co_await QCoro::sleepFor(g_timing.enginePollInterval);
    }
    co_return false;
}

// Rethrows the captured exception to classify it by type; the caller's code and user message apply
// only where no more specific case matches.
VpnChannelException V2RayChannel::_mapError(std::exception_ptr error, VpnChannelErrorCode code,
                                            const QString& userMessage) {
    try {
        std::rethrow_exception(error);
    } catch (const VpnChannelException& e) {
        return e;
    } catch (const MissingPluginException& e) {
        return VpnChannelException(
            VpnChannelErrorCode::methodUnavailable,
            QStringLiteral("The VPN component is unavailable. Please restart the application."),
            QString::fromUtf8(e.what()));
    } catch (const PlatformException& e) {
        const QString lowerCode = e.code().toLower();
        // The sanitized message, a space, then the details' text form; a message "Access\nDenied"
        // with null details gives "Access Denied " with a trailing space.
        const QString details =
            (e.message() ? _sanitizeNativeText(*e.message()) : QString()) + QLatin1Char(' ') +
            (e.details().is_null() ? QString() : json_fields::textForm(e.details()));
        const QString technical =
            "PlatformException(code=" + e.code() + ", details=" + details + ")";
        // Permission is checked before time-out, so a code containing both words maps to
        // permissionDenied; the details match is case-insensitive, so "Permission Denied" counts.
        if (lowerCode.contains(QLatin1String("permission")) ||
            lowerCode.contains(QLatin1String("denied")) ||
            details.toLower().contains(QLatin1String("permission denied"))) {
            return VpnChannelException(
                VpnChannelErrorCode::permissionDenied,
                QStringLiteral("The application does not have permission to control the VPN."),
                technical);
        }
        if (lowerCode.contains(QLatin1String("timeout")))
            return VpnChannelException(VpnChannelErrorCode::timeout, kTimeoutMessage, technical);
        return VpnChannelException(code, userMessage, technical);
    } catch (const ChannelTimeoutException&) {
        return VpnChannelException(VpnChannelErrorCode::timeout, kTimeoutMessage,
                                   QStringLiteral("Native channel call timed out."));
    } catch (...) {
        return VpnChannelException(code, userMessage, exceptionText(std::current_exception()));
    }
}

QString V2RayChannel::_sanitizeNativeText(const QString& text) {
    // A blank or whitespace-only text is logged as "none" so the log field is never empty.
    if (text.trimmed().isEmpty())
        return QStringLiteral("none");
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QString singleLine = QString(text).replace(lineBreaks, QStringLiteral(" ")).trimmed();
    // Text over 300 characters is cut to 300 and given "...": a 350-character message becomes 303
    // characters.
    constexpr int kLimit = 300;
    if (singleLine.size() > kLimit)
        singleLine = singleLine.left(kLimit) + QStringLiteral("...");
    return singleLine;
}

// Logs the mapped code, user message and technical text, falling back to the raw exception text
// when that is empty, with a trace at the caller's line; the caller throws the result.
VpnChannelException V2RayChannel::_mapAndLogError(std::exception_ptr error,
                                                  VpnChannelErrorCode code,
                                                  const QString& userMessage,
                                                  const QString& operation,
                                                  std::source_location where) {
    VpnChannelException mapped = _mapError(error, code, userMessage);
    AppLogger::log("V2RayChannel " + operation + " failed: code=" + errorCodeText(mapped.code()) +
                   ", userMessage=" + mapped.userMessage() + ", technical=" +
                   (mapped.technical().isEmpty() ? exceptionText(error) : mapped.technical()) +
                   QLatin1Char('\n') + traceAt(where));
    return mapped;
}

// Logs an already mapped exception as it stands, writing "none" for an empty technical text.
void V2RayChannel::_recordKnownException(const VpnChannelException& exception,
                                         const QString& operation, std::source_location where) {
    AppLogger::log(
        "V2RayChannel " + operation + " failed: code=" + errorCodeText(exception.code()) +
        ", userMessage=" + exception.userMessage() + ", technical=" +
        (exception.technical().isEmpty() ? QStringLiteral("none") : exception.technical()) +
        QLatin1Char('\n') + traceAt(where));
}

// Maps with nativeFailure as the fallback code only to log it; nothing is thrown.
void V2RayChannel::_logNonFatalError(std::exception_ptr error, const QString& operation,
                                     std::source_location where) {
    const VpnChannelException mapped =
        _mapError(error, VpnChannelErrorCode::nativeFailure,
                  QStringLiteral("Something went wrong while checking the VPN."));
    AppLogger::log("V2RayChannel non-fatal " + operation +
                   " error: code=" + errorCodeText(mapped.code()) + ", technical=" +
                   (mapped.technical().isEmpty() ? exceptionText(error) : mapped.technical()) +
                   QLatin1Char('\n') + traceAt(where));
}
