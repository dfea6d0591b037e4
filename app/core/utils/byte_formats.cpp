/*
 * Formats byte counts by picking the largest 1024-based unit the count reaches and dividing by it,
 * to two decimals.
 */
#include "utils/byte_formats.h"

namespace byte_formats {
namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;
constexpr qint64 kTiB = kGiB * 1024;

QString scaled(qint64 bytes, qint64 unit, const char* suffix) {
    return QString::number(double(bytes) / double(unit), 'f', 2) + QLatin1Char(' ') +
           QLatin1String(suffix);
}

} // namespace

QString accountBytes(qint64 bytes) {
    // For example, 1536 gives "1.50 KB", and 2 TiB stays in GB as "2048.00 GB". Counts under 1024,
    // negative ones included, print as whole bytes, e.g. "-5 B".
    if (bytes >= kGiB)
        return scaled(bytes, kGiB, "GB");
    if (bytes >= kMiB)
        return scaled(bytes, kMiB, "MB");
    if (bytes < kKiB)
        return QString::number(bytes) + QStringLiteral(" B");
    return scaled(bytes, kKiB, "KB");
}

QString deviceBytes(qint64 bytes) {
    if (bytes >= kTiB)
        return scaled(bytes, kTiB, "TB");
    if (bytes >= kGiB)
        return scaled(bytes, kGiB, "GB");
    if (bytes >= kMiB)
        return scaled(bytes, kMiB, "MB");
    if (bytes >= kKiB)
        return scaled(bytes, kKiB, "KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

} // namespace byte_formats
