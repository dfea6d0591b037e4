#include "providers/vpn/latency_tester.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// One TCP connection attempt that ends with exactly one `done`: connected, refused (or any
// other error) at once, or the limit passed.
class ConnectAttempt : public QObject {
    Q_OBJECT

public:
    ConnectAttempt(const QString& host, quint16 port, std::chrono::milliseconds limit) {
        limit_.setSingleShot(true);
        // A coarse timer may fire 5 % early, which would cut a probe short of its limit.
        limit_.setTimerType(Qt::PreciseTimer);
        connect(&limit_, &QTimer::timeout, this, [this] { finish(false); });
        connect(&socket_, &QTcpSocket::connected, this, [this] { finish(true); });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        limit_.start(limit);
        // From the event loop: an error reported at once must still reach the awaiting side.
        QTimer::singleShot(0, this, [this, host, port] { socket_.connectToHost(host, port); });
    }

signals:
    void done(bool connected);

private:
    void finish(bool connected) {
        if (finished_)
            return;
        finished_ = true;
        limit_.stop();
        // Closed at once, without a goodbye: only the connection time was wanted.
        socket_.abort();
        emit done(connected);
    }

    QTcpSocket socket_;
    QTimer limit_;
    bool finished_ = false;
};

} // namespace

LatencyTester::LatencyTester(std::chrono::milliseconds limit, Ping ping)
    : limit_(limit), ping_(std::move(ping)) {}

QCoro::Task<QList<VpnServer>> LatencyTester::testLatency(QList<VpnServer> servers) const {
    const auto limit = limit_;
    const Ping ping = ping_;
    // All probes start before the first one is awaited.
    std::vector<QCoro::Task<qint64>> probes;
    probes.reserve(std::size_t(servers.size()));
    for (const VpnServer& server : servers)
        probes.push_back(ping(server.host, server.port, limit));
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const qint64 latency = co_await probes[i];
        servers[qsizetype(i)].latency = latency < 0 ? kUnreachable : latency;
    }
    std::stable_sort(servers.begin(), servers.end(),
                     [](const VpnServer& a, const VpnServer& b) { return a.latency < b.latency; });
    co_return servers;
}

QCoro::Task<qint64> LatencyTester::tcpPing(QString host, qint64 port,
                                           std::chrono::milliseconds limit) {
    if (host.isEmpty() || port <= 0 || port > 65535)
        co_return -1;
    try {
        QElapsedTimer watch;
        watch.start();
        // Deleted later: `done` resumes this coroutine from inside the attempt's handler.
        const std::unique_ptr<ConnectAttempt, DeleteLater> attempt(
            new ConnectAttempt(host, quint16(port), limit));
        const bool connected = co_await qCoro(attempt.get(), &ConnectAttempt::done);
        co_return connected ? watch.elapsed() : -1;
    } catch (...) {
        co_return -1;
    }
}

#include "latency_tester.moc"
