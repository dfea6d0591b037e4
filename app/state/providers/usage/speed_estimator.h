#pragma once

#include <QDateTime>
#include <optional>

// The speed of one direction of the device's traffic, estimated from the backend's counter,
// which grows in steps: a speed stays for up to 75 seconds after the last growth, then falls
// to 0.
class SpeedEstimator {
public:
    static constexpr qint64 kHoldMs = 75000;

    // One sample: the counter of a successful load at `now`. Returns the new speed in bytes
    // per second.
    double sample(qint64 counter, const QDateTime& now);

    // A connection begins: the counter is the last sample, the last change stays.
    void restartFrom(qint64 counter, const QDateTime& now);
    // Forgets every sample and change.
    void reset();
    void zeroSpeed() { speed_ = 0; }

    double speed() const { return speed_; }

private:
    double speed_ = 0;
    std::optional<qint64> lastBytes_;
    std::optional<QDateTime> lastSampleAt_;
    std::optional<QDateTime> lastChangeAt_;
};
