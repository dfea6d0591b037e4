#pragma once

#include <cstdint>
#include <optional>

namespace zuvo::host {

// The apps' theme the user chose in Windows: "AppsUseLightTheme" (a DWORD) under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize. None when it
// cannot be read, and on systems without a registry.
std::optional<std::uint32_t> readAppsUseLightTheme();

// The title bar is dark exactly when the apps' theme is dark (0); none leaves it as it is.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

// Reads the apps' theme and gives the top-level window (an HWND) the title bar that matches.
// Returns whether the title bar was set; an unreadable theme changes nothing.
bool applyTitleBarTheme(void* window);

// Applies the theme again to the window a message (a MSG) is for when it tells of a change of
// the system's colours; returns whether it did.
bool reapplyOnColourisationChange(const void* message);

} // namespace zuvo::host
