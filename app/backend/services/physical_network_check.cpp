/*
 * Runs the platform's physical-adapter query on a worker thread and awaits its future, keeping the
 * GUI thread free. An answered query decides; a failed one hands over to the connectivity results.
 * The stop source lets the destructor ask a running query to end.
 */
#include "services/physical_network_check.h"

#include "platform/physical_network.h"
#include "services/connectivity_state.h"
#include "services/device_platform.h"

#include <QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

namespace {

void debugLine(const QString& line) {
    qDebug().noquote() << line;
}

QString physicalAdapterLine(const char* what) {
    return QStringLiteral("Internet watchdog: %1 physical adapter %2: ")
        .arg(QLatin1String(device_platform::kPlatformName), QLatin1String(what));
}

// With no connectivity results the answer is "up". Otherwise any of wifi, mobile or ethernet
// counts, so results holding only "vpn" give false.
bool fallbackToConnectivity() {
    const std::optional<QStringList> results = ConnectivityState::instance().results();
    if (!results)
        return true;
    debugLine("Internet watchdog: fallback connectivity results: [" +
              results->join(QStringLiteral(", ")) + "]");
    return results->contains(QStringLiteral("wifi")) ||
           results->contains(QStringLiteral("mobile")) ||
           results->contains(QStringLiteral("ethernet"));
}

} // namespace

PhysicalNetworkCheck::PhysicalNetworkCheck(std::chrono::milliseconds queryLimit)
    : queryLimit_(queryLimit) {}

PhysicalNetworkCheck::~PhysicalNetworkCheck() {
    stop_.request_stop();
}

QCoro::Task<bool> PhysicalNetworkCheck::hasPhysicalNetworkUp() const {
    const auto limit = queryLimit_;
    // The limit and token are copied into the worker lambda, which therefore reads no member of
    // this object.
    const std::stop_token stop = stop_.get_token();
    // The Windows query starts a process and may take seconds.
    QFuture<zuvo::platform::PhysicalNetworkQuery> running = QtConcurrent::run(
        [limit, stop] { return zuvo::platform::queryPhysicalNetwork(limit, stop); });
    const zuvo::platform::PhysicalNetworkQuery query = co_await running;
    if (query.answered) {
        debugLine(physicalAdapterLine("status") + QString::fromStdString(query.status));
        co_return query.up;
    }
    debugLine(physicalAdapterLine("check failed") + QString::fromStdString(query.failure));
    co_return fallbackToConnectivity();
}
