#pragma once

#include "model/vpn_server.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

// Measures how fast each server accepts a TCP connection and sorts the list by it.
class LatencyTester {
public:
    // Latency of a server that could not be measured.
    static constexpr qint64 kUnreachable = 9999;

    // Answers whole milliseconds, or -1; the real one is tcpPing. Tests may add a delay.
    using Ping = std::function<QCoro::Task<qint64>(QString host, qint64 port,
                                                   std::chrono::milliseconds limit)>;

    explicit LatencyTester(std::chrono::milliseconds limit, Ping ping = tcpPing);

    // Probes every server at the same time, sets each latency (kUnreachable for a failure or a
    // time-out) and answers the list sorted by it, smallest first, keeping the order of equals.
    QCoro::Task<QList<VpnServer>> testLatency(QList<VpnServer> servers) const;

    // Opens a TCP connection and closes it at once: the elapsed whole milliseconds, or -1 on
    // any failure or when `limit` passes first.
    static QCoro::Task<qint64> tcpPing(QString host, qint64 port, std::chrono::milliseconds limit);

private:
    std::chrono::milliseconds limit_;
    Ping ping_;
};
