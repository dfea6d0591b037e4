#pragma once

#include "model/json_map.h"
#include "model/user.h"
#include "model/vpn_server.h"
#include "providers/server_list_model.h"
#include "providers/server_view.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class SharedState;
class VpnProvider;

// The servers screen: the backend's servers, the one the user picks, connect and disconnect on
// it (the connect with its checks, ConnectWithChecks), the user's traffic, and the backend's
// access check every few seconds while connected. What the user must read comes out as
// messageRequested; a refusal a plan lifts as subscriptionRequested. The page hands result()
// to its opener on leaving.
class ServersScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SharedState* state READ state WRITE setState NOTIFY stateChanged)

    // What the opener hands over: its selected server (invalid for none) and whether the VPN
    // runs. Later changes apply as they do to an open screen.
    Q_PROPERTY(ServerView inputServer READ inputServer WRITE setInputServer NOTIFY inputChanged)
    Q_PROPERTY(bool inputRunning READ inputRunning WRITE setInputRunning NOTIFY inputChanged)

    Q_PROPERTY(ServerListModel* servers READ servers CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY screenChanged)
    // Why the last load gave no servers; empty when it did or when none failed.
    Q_PROPERTY(QString loadError READ loadError NOTIFY screenChanged)
    Q_PROPERTY(bool vpnRunning READ vpnRunning NOTIFY screenChanged)
    Q_PROPERTY(ServerView selectedServer READ selectedServerView NOTIFY screenChanged)
    Q_PROPERTY(bool hasSelectedServer READ hasSelectedServer NOTIFY screenChanged)
    Q_PROPERTY(qint64 selectedServerId READ selectedServerId NOTIFY screenChanged)
    Q_PROPERTY(bool serverChanged READ serverChanged NOTIFY screenChanged)
    // The signed-in user (a userView), or null.
    Q_PROPERTY(QVariant user READ userValue NOTIFY screenChanged)
    Q_PROPERTY(qint64 trafficUsed READ trafficUsed NOTIFY screenChanged)
    // Bytes, or null when the backend gave no limit.
    Q_PROPERTY(QVariant trafficLimit READ trafficLimitValue NOTIFY screenChanged)
    Q_PROPERTY(bool toggling READ toggling NOTIFY screenChanged)
    // A connect or disconnect runs, started here or anywhere else.
    Q_PROPERTY(bool busy READ busy NOTIFY screenChanged)
    // Period of the usage and access cycle while connected, in milliseconds.
    Q_PROPERTY(
        int usageInterval READ usageInterval WRITE setUsageInterval NOTIFY usageIntervalChanged)

public:
    static constexpr int kUsageInterval = 5000;

    explicit ServersScreenController(QObject* parent = nullptr);
    ~ServersScreenController() override;

    SharedState* state() const { return state_; }
    void setState(SharedState* state);

    ServerView inputServer() const { return inputServer_; }
    void setInputServer(const ServerView& server);
    bool inputRunning() const { return inputRunning_; }
    void setInputRunning(bool running);

    ServerListModel* servers() { return &servers_; }
    bool loading() const { return loading_; }
    QString loadError() const { return loadError_; }
    bool vpnRunning() const { return vpnRunning_; }
    const std::optional<VpnServer>& selectedServer() const { return selected_; }
    ServerView selectedServerView() const { return ServerView(selected_); }
    bool hasSelectedServer() const { return selected_.has_value(); }
    qint64 selectedServerId() const { return selected_ ? selected_->id : 0; }
    bool serverChanged() const;
    const std::optional<User>& user() const { return user_; }
    QVariant userValue() const;
    qint64 trafficUsed() const { return trafficUsed_; }
    const std::optional<qint64>& trafficLimit() const { return trafficLimit_; }
    QVariant trafficLimitValue() const;
    bool toggling() const { return toggling_; }
    bool busy() const;
    int usageInterval() const { return usageTimer_.interval(); }
    void setUsageInterval(int milliseconds);
    bool usageCycleActive() const { return usageTimer_.isActive(); }

    // The first load, once per screen.
    Q_INVOKABLE void start();
    // The refresh button and pulling the list down.
    Q_INVOKABLE void reload();
    // A tap on a card; ignored while a connect or disconnect runs.
    Q_INVOKABLE void select(int row);
    // The status card's button and the selected card's button.
    Q_INVOKABLE void toggle();
    // The row's server as its card reads it.
    Q_INVOKABLE ServerView serverAt(int row) const;
    // What the back button hands the opener: {"selectedServer": serverView or null,
    // "vpnRunning": bool, "serverChanged": bool}.
    Q_INVOKABLE QVariantMap result() const;

    QCoro::Task<> reloadAsync();
    QCoro::Task<> toggleAsync();
    // One turn of the usage and access cycle while connected.
    QCoro::Task<> runUsageCycle();

    // A usage figure: the first key, else the fallback key; a number is cut to an integer,
    // anything else read as trimmed decimal text, 0 when that fails. None when both are absent.
    static std::optional<qint64> usageFigure(const JsonMap& answer, const char* key,
                                             const char* fallbackKey);
signals:
    void stateChanged();
    void inputChanged();
    void screenChanged();
    void usageIntervalChanged();
    // A short message for the page's snack bar; never blank.
    void messageRequested(const QString& text);
    // The backend refused for a reason a plan lifts: show the sentence, open the subscription
    // screen.
    void subscriptionRequested(const QString& message);

private:
    QCoro::Task<> pollUsage();
    QCoro::Task<> startVpn();
    QCoro::Task<> stopVpn();
    QCoro::Task<> checkAccessWhileRunning();
    QCoro::Task<QString> mappedMessage(std::exception_ptr failure) const;
    VpnProvider* vpn() const;
    bool providerRunning() const;
    void openSubscription(const QString& message);
    void showMessage(const QString& text);
    void setToggling(bool toggling);

    QPointer<SharedState> state_;
    QMetaObject::Connection vpnChanged_;
    DeviceIdentityService identity_;

    ServerView inputServer_;
    bool inputRunning_ = false;
    bool inputSeen_ = false;
    bool runningSeen_ = false;
    std::optional<VpnServer> openedWith_;

    ServerListModel servers_;
    bool loading_ = true;
    bool loadedOnce_ = false;
    QString loadError_;
    bool vpnRunning_ = false;
    std::optional<VpnServer> selected_;
    std::optional<User> user_;
    qint64 trafficUsed_ = 0;
    std::optional<qint64> trafficLimit_;
    QTimer usageTimer_;
    bool usageCycleBusy_ = false;
    bool toggling_ = false;
};
