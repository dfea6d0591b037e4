#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

// The connection clock: ticks once at start and then every period while a connection is up.
class ConnectionClock : public QObject {
    Q_OBJECT

public:
    explicit ConnectionClock(QObject* parent = nullptr);

    // Cancels a running clock, ticks at once, then every period.
    void start(std::chrono::milliseconds period);
    void stop();
    bool isActive() const { return timer_.isActive(); }

    // Whole minutes (at least two digits, never folded into hours), a colon and the seconds
    // within the minute: 00:59, 01:00, 75:03, 100:00.
    static QString text(std::chrono::milliseconds elapsed);

signals:
    void tick();

private:
    QTimer timer_;
};
