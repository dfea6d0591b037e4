/*
 * Polls this device's byte counters from the backend and derives from them the current
 * connection's traffic and the transfer speeds. loadUsage is the only fetch path and is guarded by
 * LoadingHolder's beginLoad and endLoad; the timer, startAutoRefresh, beginSession and endSession
 * all go through it. beginSession and endSession first await a fresh load, then rebase the session
 * baselines and the speed estimators on those counters. The injected clock dates every speed
 * sample.
 */
#include "providers/device_usage_provider.h"

#include "providers/usage/usage_numbers.h"
#include "utils/guarded_start.h"

#include <algorithm>
#include <stdexcept>

using usage_numbers::nonNegative;
using usage_numbers::Text;

DeviceUsageProvider::DeviceUsageProvider(Options options, QObject* parent)
    : LoadingHolder(parent), api_(std::move(options.api)), identity_(options.identity),
      now_(std::move(options.now)) {
    if (!api_)
        throw std::invalid_argument("DeviceUsageProvider needs the REST client");
    refreshTimer_.setInterval(options.refreshPeriod);
    // Timer ticks start a load without awaiting it, through startGuarded.
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { startGuarded(loadUsage()); });
}

qint64 DeviceUsageProvider::sessionDownloadBytes() const {
    // Clamped at 0: a counter below its baseline, say 100 against 250, shows 0 rather than -150.
    return sessionActive_ ? std::max<qint64>(0, downloadBytes_ - sessionStartDownload_) : 0;
}

qint64 DeviceUsageProvider::sessionUploadBytes() const {
    return sessionActive_ ? std::max<qint64>(0, uploadBytes_ - sessionStartUpload_) : 0;
}

QCoro::Task<> DeviceUsageProvider::loadUsage() {
    // When beginLoad refuses, nothing is fetched and no state changes.
    if (!beginLoad())
        co_return;
    const QPointer<DeviceUsageProvider> self(this);
    const std::shared_ptr<ApiService> api = api_;
    const DeviceIdentityService identity = identity_;
    std::exception_ptr failure;
    try {
        auto identify = identity.getOrCreateDeviceUid();
        const DeviceIdentityResult device = co_await identify;
        auto fetch = api->fetchDeviceUsage(device.deviceUid);
        const JsonMap answer = co_await fetch;
        const qint64 download = nonNegative(answer, "download_bytes", Text::asIs);
        const qint64 upload = nonNegative(answer, "upload_bytes", Text::asIs);
        // A provider destroyed mid-fetch drops the values. Both estimators take the same clock
        // reading, so their speeds cover the same interval.
        if (self) {
            const QDateTime now = now_();
            download_.sample(download, now);
            upload_.sample(upload, now);
            downloadBytes_ = download;
            uploadBytes_ = upload;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // endLoad receives the operation name and any failure, and a null provider if it was
    // destroyed.
    auto end = endLoad(self.data(), QStringLiteral("DeviceUsageProvider.loadUsage"), failure);
    co_await end;
}

void DeviceUsageProvider::startAutoRefresh() {
    // Stopping before starting restarts the period, so the first tick comes a full period after
    // this immediate load.
    refreshTimer_.stop();
    startGuarded(loadUsage());
    refreshTimer_.start();
}

void DeviceUsageProvider::stopAutoRefresh() {
    refreshTimer_.stop();
    // Speeds drop to 0 since no further samples arrive; the counters keep their last values.
    download_.zeroSpeed();
    upload_.zeroSpeed();
    emit changed();
}

QCoro::Task<> DeviceUsageProvider::beginSession() {
    const QPointer<DeviceUsageProvider> self(this);
    auto load = loadUsage();
    co_await load;
    if (!self)
        co_return;
    // The baselines take the counters after the fresh load; if that load failed, the previous
    // counters serve.
    sessionStartDownload_ = downloadBytes_;
    sessionStartUpload_ = uploadBytes_;
    sessionActive_ = true;
    const QDateTime now = now_();
    download_.restartFrom(downloadBytes_, now);
    upload_.restartFrom(uploadBytes_, now);
    emit changed();
}

QCoro::Task<> DeviceUsageProvider::endSession() {
    const QPointer<DeviceUsageProvider> self(this);
    auto load = loadUsage();
    co_await load;
    if (!self)
        co_return;
    sessionActive_ = false;
    // The baselines move to the closing counters, and both estimators are cleared so the next
    // session starts fresh.
    sessionStartDownload_ = downloadBytes_;
    sessionStartUpload_ = uploadBytes_;
    download_.reset();
    upload_.reset();
    emit changed();
}
