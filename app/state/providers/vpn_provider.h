#pragma once

#include "model/user.h"
#include "model/vpn_server.h"
#include "providers/device_usage_provider.h"
#include "providers/server_list_model.h"
#include "providers/server_view.h"
#include "providers/vpn/connection_clock.h"
#include "providers/vpn/internet_checks.h"
#include "providers/vpn/internet_watchdog.h"
#include "providers/vpn/latency_tester.h"
#include "providers/vpn/vpn_timing.h"
#include "providers/vpn/watched_connection.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The one holder of the VPN connection for the whole UI: every screen reads its state and every
// connect and disconnect goes through it. Runs the connect sequence (internet check, client
// identifier, engine configuration, native start, two verifications), the disconnect, the
// connection clock, the restore of the saved running state at start-up, and the server list
// and selection; its internet watchdog watches the connection through a narrow interface.
// Failures end in `state` and `error`, never in an exception to a screen (a failed disconnect
// excepted). Repeated and overlapping calls are tolerated: start-up calls several operations
// two or three times at once.
class VpnProvider : public QObject, private WatchedConnection {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("VpnProvider is created at start-up.")
    Q_PROPERTY(VpnViewState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY stateChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY runningChanged)
    // Connected, or the engine is known to run.
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectedChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    // A VpnErrorCode, or undefined when there is none.
    Q_PROPERTY(QVariant errorCode READ errorCodeValue NOTIFY errorCodeChanged)
    // Ticks every second while connected, and nothing else does.
    Q_PROPERTY(QString connectionTime READ connectionTime NOTIFY connectionTimeChanged)
    Q_PROPERTY(QString vpnIp READ vpnIp NOTIFY vpnIpChanged)
    // An invalid view when no server is selected.
    Q_PROPERTY(ServerView selectedServer READ selectedServerView NOTIFY selectedServerChanged)
    Q_PROPERTY(bool hasSelectedServer READ hasSelectedServer NOTIFY selectedServerChanged)
    Q_PROPERTY(ServerListModel* servers READ serverList CONSTANT)

public:
    enum class VpnViewState {
        idle,
        loadingServer,
        preparing,
        connecting,
        connected,
        disconnecting,
        reconnectRequired,
        error,
    };
    Q_ENUM(VpnViewState)

    enum class VpnErrorCode { noInternet, autoReconnectFailed, unknown };
    Q_ENUM(VpnErrorCode)

    struct Options {
        std::shared_ptr<ApiService> api;             // the process's REST client; required
        std::shared_ptr<QNetworkAccessManager> http; // the process's HTTP client; required
        VpnTiming timing;
        QUrl traceUrl;     // tunnel probe A; the setting when empty
        QUrl ipUrl;        // tunnel probe B; the setting when empty
        QString probeHost; // resolved to tell whether the machine is online; the setting
        LatencyTester::Ping ping = LatencyTester::tcpPing;
    };

    explicit VpnProvider(Options options, QObject* parent = nullptr);
    ~VpnProvider() override;

    // "VpnViewState.idle", "VpnErrorCode.noInternet".
    static QString stateText(VpnViewState state);
    static QString errorCodeText(VpnErrorCode code);
    static bool isBusyState(VpnViewState state);
    // The connection itself is being set up or torn down (a server being loaded is not): what
    // the views show as busy.
    bool isChangingConnection() const {
        return state_ == VpnViewState::preparing || state_ == VpnViewState::connecting ||
               state_ == VpnViewState::disconnecting;
    }

    VpnViewState state() const { return state_; }
    bool isBusy() const { return isBusyState(state_); }
    bool isRunning() const { return isRunning_; }
    bool isConnected() const override { return state_ == VpnViewState::connected || isRunning_; }
    const std::optional<QString>& error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    const std::optional<VpnErrorCode>& errorCode() const { return errorCode_; }
    QVariant errorCodeValue() const;
    const std::optional<VpnServer>& selectedServer() const { return selectedServer_; }
    ServerView selectedServerView() const { return ServerView(selectedServer_); }
    bool hasSelectedServer() const { return selectedServer_.has_value(); }
    const std::optional<User>& currentUser() const { return currentUser_; }
    bool userRequested() const { return userRequested_; }
    bool startInProgress() const { return startInProgress_; }
    const std::optional<QDateTime>& connectedAt() const { return connectedAt_; }
    const QString& connectionTime() const { return connectionTime_; }
    const QString& vpnIp() const { return vpnIp_; }
    const QString& appsFilterMode() const { return appsFilterMode_; }
    const QStringList& selectedApps() const { return selectedApps_; }
    ServerListModel* serverList() { return &servers_; }
    const VpnTiming& timing() const { return timing_; }
    // Read-only: the watchdog is started and stopped through this holder.
    const InternetWatchdog& watchdog() const { return *watchdog_; }

    DeviceUsageProvider* deviceUsageProvider() const { return deviceUsageProvider_; }
    void setDeviceUsageProvider(DeviceUsageProvider* provider);

    // Connection.
    QCoro::Task<> startVpn(std::optional<User> user, VpnServer server);
    QCoro::Task<> stopVpn(bool userRequested = true, bool keepInternetWatchdog = false);
    QCoro::Task<> getVpnRunning();
    QCoro::Task<> restoreState();
    void updateCurrentUser(std::optional<User> user);
    QCoro::Task<> updateServer(std::optional<User> user, VpnServer server, bool running);
    void startListeningVpnStatus();
    void disposeListener();

    // Internet checks and watchdog.
    QCoro::Task<bool> hasRealInternet() const override;
    QCoro::Task<bool> ensureInternetAvailableBeforeStart();
    QCoro::Task<bool> checkVpnInternet() const override;
    void startInternetWatchdog(std::optional<User> user);
    void stopInternetWatchdog();

    // Server list and selection.
    QCoro::Task<QList<VpnServer>> getServers();
    QCoro::Task<> loadServer();
    QCoro::Task<> saveServer(VpnServer server);
    QCoro::Task<> loadFastestServer();

signals:
    void stateChanged();
    void runningChanged();
    void connectedChanged();
    void errorChanged();
    void errorCodeChanged();
    void connectionTimeChanged();
    void vpnIpChanged();
    void selectedServerChanged();

private:
    // What the watchdog may see and do.
    std::optional<VpnServer> reconnectServer() const override { return selectedServer_; }
    QCoro::Task<> stopBecauseTunnelLost() override;
    QCoro::Task<> stopBecausePhysicalNetworkLost() override;
    QCoro::Task<> reconnect(std::optional<User> user, VpnServer server) override;
    void reconnectGaveUp() override;

    // Replaces error and errorCode only when a value is given; never clears them.
    void _setState(VpnViewState state, std::optional<QString> error = std::nullopt,
                   std::optional<VpnErrorCode> errorCode = std::nullopt);
    void _setRunning(bool running);
    void _clearError();
    void _setSelectedServer(std::optional<VpnServer> server);
    void _setConnectionTime(QString text);
    void _setVpnIp(QString address);

    QCoro::Task<bool> _waitUntilVpnReallyRunning() const;
    QCoro::Task<QString> _friendlyErrorMessage(std::exception_ptr failure) const;
    QCoro::Task<> _handleProviderError(QString operation, std::exception_ptr failure);
    QCoro::Task<> _safeStopAfterFailedStart();
    void _markNotRunning();
    void _startTimer();
    void _stopTimer();
    void _onClockTick();
    void _saveState();
    void _clearState();
    void _beginUsageSession();
    void _endUsageSession();
    void _readAppFilter();

    std::shared_ptr<ApiService> api_;
    VpnTiming timing_;
    InternetChecks checks_;
    LatencyTester latency_;

    VpnViewState state_ = VpnViewState::idle;
    bool isRunning_ = false;
    std::optional<VpnServer> selectedServer_;
    std::optional<User> currentUser_;
    std::optional<QString> error_;
    std::optional<VpnErrorCode> errorCode_;
    bool userRequested_ = false;
    bool startInProgress_ = false;
    std::optional<QDateTime> connectedAt_;
    QString connectionTime_ = QStringLiteral("00:00");
    QString vpnIp_ = QStringLiteral("-");
    QString appsFilterMode_ = QStringLiteral("allow");
    QStringList selectedApps_;
    ConnectionClock clock_;
    QMetaObject::Connection statusSubscription_;
    QPointer<DeviceUsageProvider> deviceUsageProvider_;
    ServerListModel servers_;
    std::unique_ptr<InternetWatchdog> watchdog_;
};

using VpnViewState = VpnProvider::VpnViewState;
using VpnErrorCode = VpnProvider::VpnErrorCode;
