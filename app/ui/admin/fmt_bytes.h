#pragma once

#include <QString>

// A byte count as the console's pages show it: below 1024 in bytes, else in KB, MB or GB with
// two decimals ("1023 B", "1.00 KB", "1.00 GB"), in the digits and unit names of the language
// in force.
QString fmtBytes(qint64 n);
