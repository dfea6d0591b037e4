/*
 * Turns successive readings of a byte counter into a speed in bytes per second. A rise over a
 * positive elapsed time sets the speed, a drop zeroes it, and an unchanged counter keeps the last
 * speed until more than kHoldMs has passed since the last rise. Every sample stores its counter
 * and time as the base for the next one.
 */
#include "providers/usage/speed_estimator.h"

double SpeedEstimator::sample(qint64 counter, const QDateTime& now) {
    if (!lastBytes_ || !lastSampleAt_) {
        speed_ = 0;
    } else if (counter < *lastBytes_) {
        // The backend reset its counter.
        speed_ = 0;
        lastChangeAt_ = now;
    } else if (const qint64 elapsedMs = lastSampleAt_->msecsTo(now);
               counter > *lastBytes_ && elapsedMs > 0) {
        // For example, 1048576 bytes more after 10000 ms gives 1048576 / 10.0 = 104857.6.
        speed_ = double(counter - *lastBytes_) / (double(elapsedMs) / 1000.0);
        lastChangeAt_ = now;
    } else if (!lastChangeAt_ || lastChangeAt_->msecsTo(now) > kHoldMs) {
        speed_ = 0;
    }
    lastBytes_ = counter;
    lastSampleAt_ = now;
    return speed_;
}

void SpeedEstimator::restartFrom(qint64 counter, const QDateTime& now) {
    lastBytes_ = counter;
    lastSampleAt_ = now;
    speed_ = 0;
}

void SpeedEstimator::reset() {
    lastBytes_.reset();
    lastSampleAt_.reset();
    lastChangeAt_.reset();
    speed_ = 0;
}
