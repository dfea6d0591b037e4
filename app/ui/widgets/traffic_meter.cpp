/*
 * Turns QML used and limit values into a bar fill in 0..1, giving 0 for a missing, non-numeric or
 * non-positive limit or a non-finite share, and maps that fill to a tone by the class thresholds.
 */
#include "traffic_meter.h"

#include <algorithm>
#include <cmath>

double TrafficMeter::fraction(const QVariant& used, const QVariant& limit) {
    bool limitIsNumber = false;
    const double total = limit.toDouble(&limitIsNumber);
    if (!limit.isValid() || limit.isNull() || !limitIsNumber || !(total > 0))
        return 0;
    const double share = used.toDouble() / total;
    return std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
}

StatusTone::Tone TrafficMeter::usageTone(double fraction) {
    if (fraction < kWarningFraction)
        return StatusTone::Tone::success;
    if (fraction < kErrorFraction)
        return StatusTone::Tone::warning;
    return StatusTone::Tone::error;
}
