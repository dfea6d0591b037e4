#pragma once

#include <QString>

// The two byte-count formats of the UI; every figure on screen goes through one of them.
// Two decimals are always written with exactly two digits after the point.
namespace byte_formats {

// The account's totals: GB, MB, KB or B (no TB).
QString accountBytes(qint64 bytes);
// This device's counters: TB, GB, MB, KB or B.
QString deviceBytes(qint64 bytes);

} // namespace byte_formats
