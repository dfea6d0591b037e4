#pragma once

#include "providers/loading_holder.h"
#include "providers/usage/speed_estimator.h"
#include "services/api_service.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>

// This device's traffic counters, the traffic of the current connection and an estimate of
// the current speed. Refreshes itself while the home shell runs; the connection logic marks
// the start and end of each connection.
class DeviceUsageProvider : public LoadingHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DeviceUsageProvider is created at start-up.")
    Q_PROPERTY(qint64 downloadBytes READ downloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 uploadBytes READ uploadBytes NOTIFY changed)
    Q_PROPERTY(bool sessionActive READ sessionActive NOTIFY changed)
    Q_PROPERTY(qint64 sessionDownloadBytes READ sessionDownloadBytes NOTIFY changed)
    Q_PROPERTY(qint64 sessionUploadBytes READ sessionUploadBytes NOTIFY changed)
    Q_PROPERTY(double downloadSpeed READ downloadSpeed NOTIFY changed)
    Q_PROPERTY(double uploadSpeed READ uploadSpeed NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kRefreshPeriod{5000};
    using Clock = std::function<QDateTime()>;

    struct Options {
        std::shared_ptr<ApiService> api; // the process's REST client; required
        DeviceIdentityService identity;
        std::chrono::milliseconds refreshPeriod = kRefreshPeriod;
        Clock now = &QDateTime::currentDateTime;
    };

    explicit DeviceUsageProvider(Options options, QObject* parent = nullptr);

    qint64 downloadBytes() const { return downloadBytes_; }
    qint64 uploadBytes() const { return uploadBytes_; }
    qint64 sessionStartDownload() const { return sessionStartDownload_; }
    qint64 sessionStartUpload() const { return sessionStartUpload_; }
    bool sessionActive() const { return sessionActive_; }
    // The current connection's traffic: the counter minus its start, never below 0; 0 while
    // no connection is up.
    qint64 sessionDownloadBytes() const;
    qint64 sessionUploadBytes() const;
    double downloadSpeed() const { return download_.speed(); }
    double uploadSpeed() const { return upload_.speed(); }
    bool autoRefreshing() const { return refreshTimer_.isActive(); }

    // Refreshes from POST /api/device/usage and updates the speeds; never fails.
    QCoro::Task<> loadUsage();
    // Loads now (not awaited) and every refresh period.
    void startAutoRefresh();
    void stopAutoRefresh();
    QCoro::Task<> beginSession();
    QCoro::Task<> endSession();

private:
    std::shared_ptr<ApiService> api_;
    DeviceIdentityService identity_;
    Clock now_;
    qint64 downloadBytes_ = 0;
    qint64 uploadBytes_ = 0;
    qint64 sessionStartDownload_ = 0;
    qint64 sessionStartUpload_ = 0;
    bool sessionActive_ = false;
    SpeedEstimator download_;
    SpeedEstimator upload_;
    QTimer refreshTimer_;
};
