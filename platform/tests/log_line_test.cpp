#include "platform/log_line.h"

#include <gtest/gtest.h>

namespace zuvo::platform {
namespace {

TEST(FormatLogLine, PadsEverythingButTheYear) {
    EXPECT_EQ(formatLogLine({2025, 3, 7, 9, 5, 1}, "ZuvoVPNService started."),
              "[2025-03-07 09:05:01] ZuvoVPNService started.\n");
    EXPECT_EQ(formatLogLine({987, 12, 31, 23, 59, 58}, ""), "[987-12-31 23:59:58] \n");
}

TEST(LocalTimeNow, IsAPlausibleDate) {
    const auto now = localTimeNow();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
}

} // namespace
} // namespace zuvo::platform
