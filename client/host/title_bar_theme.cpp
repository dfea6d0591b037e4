/*
 * Gives a window a dark or light title bar that follows the apps' theme the user chose in Windows.
 * readAppsUseLightTheme supplies the raw setting, darkTitleBarFor turns it into dark, light or
 * none, and applyTitleBarTheme hands the answer to the desktop window manager.
 * reapplyOnColourisationChange repeats that for colour-change messages; off Windows every call
 * reports that nothing was done.
 */
#include "client/host/title_bar_theme.h"

#ifdef _WIN32
#include <windows.h>
#include <dwmapi.h>
#endif

namespace zuvo::host {

// Any nonzero value counts as light, so 1 or 2 both give false and only 0 gives true.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

#ifdef _WIN32

namespace {

// Windows 10 20H1 and later; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

} // namespace

std::optional<std::uint32_t> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    // RRF_RT_REG_DWORD makes a value of another type fail like a missing one.
    if (RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

bool applyTitleBarTheme(void* window) {
    const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
    if (!dark) {
        return false;
    }
    const BOOL enabled = *dark ? TRUE : FALSE;
    return SUCCEEDED(DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode,
                                           &enabled, sizeof(enabled)));
}

bool reapplyOnColourisationChange(const void* message) {
    const MSG& msg = *static_cast<const MSG*>(message);
    // Short-circuit: other messages return false without touching the registry.
    return msg.message == WM_DWMCOLORIZATIONCOLORCHANGED && applyTitleBarTheme(msg.hwnd);
}

#else

std::optional<std::uint32_t> readAppsUseLightTheme() {
    return std::nullopt;
}

bool applyTitleBarTheme(void*) {
    return false;
}

bool reapplyOnColourisationChange(const void*) {
    return false;
}

#endif

} // namespace zuvo::host
