/*
 * Tests the bracketed timestamp line that formatLogLine builds, and that localTimeNow reads the
 * local clock the same way std::localtime does.
 */
#include "platform/log_line.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace zuvo::platform {
namespace {

// Every field but the year gets two digits, so 987 stays three digits, and an empty message still
// keeps its space and newline.
TEST(FormatLogLine, PadsEverythingButTheYear) {
    EXPECT_EQ(formatLogLine({2025, 3, 7, 9, 5, 1}, "ZuvoVPNService started."),
              "[2025-03-07 09:05:01] ZuvoVPNService started.\n");
    EXPECT_EQ(formatLogLine({987, 12, 31, 23, 59, 58}, ""), "[987-12-31 23:59:58] \n");
}

LocalTime fromCalendar(std::time_t moment) {
    const std::tm* fields = std::localtime(&moment);
    return {fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday,
            fields->tm_hour,        fields->tm_min,     fields->tm_sec};
}

// The clock of the log lines is the system's local time, read as the C library reads it.
TEST(LocalTimeNow, IsTheLocalTimeOfTheSystem) {
    // The second may change during the call, so each second from before to after is formatted, and
    // a match with any of them passes.
    const std::time_t before = std::time(nullptr);
    const std::string now = formatLogLine(localTimeNow(), "");
    const std::time_t after = std::time(nullptr);
    std::vector<std::string> seen;
    for (std::time_t moment = before; moment <= after; ++moment) {
        seen.push_back(formatLogLine(fromCalendar(moment), ""));
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), now), seen.end()) << now;
}

} // namespace
} // namespace zuvo::platform
