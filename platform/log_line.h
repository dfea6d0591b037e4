#pragma once

#include <string>
#include <string_view>

namespace zuvo::platform {

struct LocalTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalTime localTimeNow();

// "[2025-03-07 09:05:01] " + text + "\n": the year unpadded, the other fields two digits.
std::string formatLogLine(const LocalTime& time, std::string_view text);

} // namespace zuvo::platform
