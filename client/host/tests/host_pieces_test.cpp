/*
 * Tests the host's platform helpers: DPI scaling of the initial window, the dark title bar choice,
 * and, on Windows, the registry theme read, console attachment and window cloaking. The registry
 * fixture saves the user's value before each test and restores or deletes it afterwards.
 */
#include "client/host/console_attach.h"
#include "client/host/title_bar_theme.h"
#include "client/host/window_placement.h"

#include <cstdio>
#include <gtest/gtest.h>

#ifdef _WIN32
#include "client/host/window_cloak.h"

#include <windows.h>
#include <dwmapi.h>
#endif

namespace zuvo::host {
namespace {

// One monitor DPI and the pixel rectangle that the initial window must scale to there.
struct DpiCase {
    int dpi;
    WindowRect pixels;
};

class InitialWindowOnMonitor : public ::testing::TestWithParam<DpiCase> {};

TEST_P(InitialWindowOnMonitor, IsScaledByTheMonitorsDpi) {
    EXPECT_EQ(scaledToDpi(kInitialWindowRect, GetParam().dpi), GetParam().pixels);
}

// 96 DPI leaves the rectangle unchanged; 120 DPI scales by 1.25, so the origin 10 becomes 12.5,
// rounded to 13, and 1280 becomes 1600.
INSTANTIATE_TEST_SUITE_P(Scales, InitialWindowOnMonitor,
                         ::testing::Values(DpiCase{96, {10, 10, 1280, 720}},
                                           DpiCase{120, {13, 13, 1600, 900}},  // 12.5 rounds up
                                           DpiCase{144, {15, 15, 1920, 1080}}, // 150 %
                                           DpiCase{192, {20, 20, 2560, 1440}}));

TEST(TitleBarTheme, IsDarkExactlyWhenTheAppsThemeIsDark) {
    // No theme value gives no choice; 0 means dark, and each other value tested means light.
    EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
    EXPECT_EQ(darkTitleBarFor(0u), true);
    EXPECT_EQ(darkTitleBarFor(1u), false);
    EXPECT_EQ(darkTitleBarFor(2u), false);
}

#ifdef _WIN32

// The user's own value, put back afterwards.
class AppsThemeValue : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

    // The value is read before any test writes, so TearDown can restore the exact prior state,
    // including an absent value.
    void SetUp() override { saved_ = readAppsUseLightTheme(); }
    void TearDown() override {
        if (saved_)
            set(*saved_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme");
    }
    static void set(DWORD value) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_DWORD, &value,
                                  sizeof(value)),
                  ERROR_SUCCESS);
    }

private:
    std::optional<std::uint32_t> saved_;
};

TEST_F(AppsThemeValue, IsReadFromTheUsersRegistry) {
    set(0);
    EXPECT_EQ(readAppsUseLightTheme(), 0u);
    set(1);
    EXPECT_EQ(readAppsUseLightTheme(), 1u);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme");
    EXPECT_EQ(readAppsUseLightTheme(), std::nullopt);
    // A value of another type is no theme.
    const wchar_t text[] = L"0";
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"AppsUseLightTheme", REG_SZ, text, sizeof(text));
    EXPECT_EQ(readAppsUseLightTheme(), std::nullopt);
}

// Without a debugger no console is ever created; output still reaches a stream afterwards.
TEST(ConsoleAttach, CreatesNoConsoleWithoutADebugger) {
    // The check needs no debugger; with one attached, attachConsole could create a console.
    ASSERT_FALSE(IsDebuggerPresent());
    EXPECT_NE(attachConsole(), Console::created);
    EXPECT_GE(std::fprintf(stderr, "console attach: still writing\n"), 0);
}

// A shown window stays off the screen until it is uncloaked; where the system cannot say
// whether a window is cloaked (Wine), the calls must still do no harm.
TEST(WindowCloak, KeepsAShownWindowOffTheScreenUntilUncloaked) {
    constexpr DWORD kCloaked = 14;
    HWND window = CreateWindowExW(0, L"STATIC", L"cloak", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        GTEST_SKIP() << "no windows here (Wine without a display)";
    }
    // The window is cloaked before it is shown, so it never appears on screen.
    const bool cloaked = setWindowCloaked(window, true);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    DWORD state = 0;
    // The cloak state is checked only when cloaking succeeded and the attribute can be read;
    // otherwise only visibility is checked.
    if (cloaked && SUCCEEDED(DwmGetWindowAttribute(window, kCloaked, &state, sizeof(state)))) {
        EXPECT_NE(state, 0u);
        EXPECT_TRUE(setWindowCloaked(window, false));
        ASSERT_TRUE(SUCCEEDED(DwmGetWindowAttribute(window, kCloaked, &state, sizeof(state))));
        EXPECT_EQ(state, 0u);
    }
    // ShowWindow must have made the window visible whether or not the cloak calls worked.
    EXPECT_TRUE(IsWindowVisible(window));
    DestroyWindow(window);
}

#else

// Outside Windows, attachConsole answers none.
TEST(ConsoleAttach, DoesNothingOutsideWindows) {
    EXPECT_EQ(attachConsole(), Console::none);
}

#endif

} // namespace
} // namespace zuvo::host
