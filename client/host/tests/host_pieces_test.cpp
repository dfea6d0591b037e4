#include "client/host/title_bar_theme.h"
#include "client/host/window_placement.h"

#include <gtest/gtest.h>

namespace zuvo::host {
namespace {

struct DpiCase {
    int dpi;
    WindowRect pixels;
};

class InitialWindowOnMonitor : public ::testing::TestWithParam<DpiCase> {};

TEST_P(InitialWindowOnMonitor, IsScaledByTheMonitorsDpi) {
    EXPECT_EQ(scaledToDpi(kInitialWindowRect, GetParam().dpi), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Scales, InitialWindowOnMonitor,
                         ::testing::Values(DpiCase{96, {10, 10, 1280, 720}},
                                           DpiCase{120, {13, 13, 1600, 900}},  // 12.5 rounds up
                                           DpiCase{144, {15, 15, 1920, 1080}}, // 150 %
                                           DpiCase{192, {20, 20, 2560, 1440}}));

TEST(TitleBarTheme, IsDarkExactlyWhenTheAppsThemeIsDark) {
    EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
    EXPECT_EQ(darkTitleBarFor(0u), true);
    EXPECT_EQ(darkTitleBarFor(1u), false);
    EXPECT_EQ(darkTitleBarFor(2u), false);
}

} // namespace
} // namespace zuvo::host
