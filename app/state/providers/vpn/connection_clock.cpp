/*
 * Drives the connection clock: a repeating timer re-emits tick, start adds one tick at once, and
 * text formats an elapsed duration.
 */
#include "providers/vpn/connection_clock.h"

ConnectionClock::ConnectionClock(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &ConnectionClock::tick);
}

void ConnectionClock::start(std::chrono::milliseconds period) {
    timer_.stop();
    emit tick();
    timer_.start(period);
}

void ConnectionClock::stop() {
    timer_.stop();
}

QString ConnectionClock::text(std::chrono::milliseconds elapsed) {
    // Truncates to whole seconds and clamps negatives to zero, so 4503 ms gives 00:04.
    const qint64 seconds = std::max<qint64>(0, elapsed.count() / 1000);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
