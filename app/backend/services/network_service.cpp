#include "services/network_service.h"

#include "services/app_settings.h"
#include "services/connectivity_state.h"

#include <QCoroSignal>
#include <QHostInfo>
#include <memory>

namespace {

// One system-resolver look-up whose answer arrives as a signal, so it can be awaited with a
// time limit; an abandoned look-up is aborted.
class HostLookup : public QObject {
    Q_OBJECT
public:
    explicit HostLookup(const QString& host) {
        id_ = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
            id_ = -1;
            emit finished(info);
        });
    }
    ~HostLookup() override {
        if (id_ >= 0)
            QHostInfo::abortHostLookup(id_);
    }

signals:
    void finished(const QHostInfo& info);

private:
    int id_ = -1;
};

} // namespace

NetworkService::NetworkService() : NetworkService(AppSettings::instance().probeHost) {}

NetworkService::NetworkService(QString probeHost, std::chrono::milliseconds lookupLimit)
    : probeHost_(std::move(probeHost)), lookupLimit_(lookupLimit) {}

QCoro::Task<bool> NetworkService::hasInternetConnection() const {
    const QString host = probeHost_;
    const auto limit = lookupLimit_;
    try {
        // Without a connectivity back end (no network manager on the bus) the look-up decides.
        if (ConnectivityState::instance().reportsOffline())
            co_return false;
        auto lookup = std::make_unique<HostLookup>(host);
        const auto answer = co_await qCoro(lookup.get(), &HostLookup::finished, limit);
        if (!answer || answer->error() != QHostInfo::NoError)
            co_return false;
        const QList<QHostAddress> addresses = answer->addresses();
        co_return !addresses.isEmpty() && !addresses.first().isNull();
    } catch (...) {
        co_return false;
    }
}

#include "network_service.moc"
