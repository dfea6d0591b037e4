#pragma once

#include "exceptions/vpn_channel_exception.h"
#include "services/helper_result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <functional>
#include <source_location>

// Every wait and time-out of the channel wrapper, in one place so tests can shorten them.
struct V2RayChannelTiming {
    using ms = std::chrono::milliseconds;

    ms startCall{30000};
    ms stopCall{10000};
    ms isRunningCall{5000};
    ms lastErrorCall{8000};
    // A route-helper call may take its own budget plus this margin before the UI gives up.
    ms helperCallMargin{5000};
    int helperStopBeforeStartMs = 8000;
    int helperStartMs = 30000;
    int helperStopMs = 20000; // on disconnect and in the roll-back
    ms lockPoll{150};
    int enginePollAttempts = 8;
    ms enginePollInterval{250};
    ms safeStopPause{300}; // before and after the engine stop of a safe stop
};

// The native side sends no status events on the desktop: state is learnt by asking
// `isRunning`. Kept so callers can listen in the same way on every platform.
class VpnStatusStream : public QObject {
    Q_OBJECT

signals:
    void statusChanged(const QString& status);
};

// The only door of the UI module to the native VPN bridge (the "v2ray" channel). Adds a
// time-out to every call, runs start and safe stop one at a time behind a lifecycle lock, and
// turns every native failure into a VpnChannelException with a user sentence and a technical
// text for the log. Everything runs on the GUI thread's event loop.
class V2RayChannel {
public:
    static const V2RayChannelTiming& timing();
    static void setTiming(const V2RayChannelTiming& timing);

    // Stops whatever runs, cleans the route, starts the engine, waits for it, prepares the
    // route; a route that cannot be prepared rolls everything back.
    static QCoro::Task<> startVpnMethod(QString configText, QString appsFilterMode,
                                        QStringList selectedApps, QString host);
    static QCoro::Task<> startWinVPN(QString configText, QString appsFilterMode,
                                     QStringList selectedApps);
    static QCoro::Task<> stopWinVPN();
    static QCoro::Task<> stopNoAnVPN();
    // Removes the route first, then stops the engine and waits until it has stopped.
    static QCoro::Task<> safeStopWindows(QString host);
    static QCoro::Task<> safeStopDesktop(QString host);
    // Never fail: any failure is logged and answers false.
    static QCoro::Task<bool> isRunningWinVPN();
    static QCoro::Task<bool> getVpnRunning();
    // Never fails: the engine's last error text, or empty.
    static QCoro::Task<QString> getXrayLastError();
    static QCoro::Task<HelperResult> runHelper(QString action, QString host, int timeoutMs);
    static VpnStatusStream& listenVpnStatus();

private:
    using Action = std::function<QCoro::Task<>()>;

    static QCoro::Task<> _withWindowsLifecycleLock(Action action);
    static QCoro::Task<> _startSequence(QString configText, QString appsFilterMode,
                                        QStringList selectedApps, QString host);
    static QCoro::Task<> _safeStopSequence(QString host);
    static QCoro::Task<> _cleanupWindowsBeforeStart(QString host);
    static QCoro::Task<> _rollbackWindowsStart(QString host);
    static QCoro::Task<bool> _waitUntilWindowsEngineRunning();
    static QCoro::Task<bool> _waitUntilWindowsEngineStopped();
    static QCoro::Task<bool> _askRunning(QString operation);
    static QCoro::Task<> _stop(QString operation);

    static VpnChannelException _mapError(std::exception_ptr error, VpnChannelErrorCode code,
                                         const QString& userMessage);
    static QString _sanitizeNativeText(const QString& text);
    static VpnChannelException
    _mapAndLogError(std::exception_ptr error, VpnChannelErrorCode code, const QString& userMessage,
                    const QString& operation,
                    std::source_location where = std::source_location::current());
    static void _recordKnownException(const VpnChannelException& exception,
                                      const QString& operation,
                                      std::source_location where = std::source_location::current());
    static void _logNonFatalError(std::exception_ptr error, const QString& operation,
                                  std::source_location where = std::source_location::current());

    static bool _windowsLifecycleLocked;
};
