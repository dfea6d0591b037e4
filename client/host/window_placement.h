#pragma once

namespace zuvo::host {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Windows measures in pixels; 96 DPI is the scale at which a pixel is one device-independent
// unit.
inline constexpr int kReferenceDpi = 96;

// Where the window opens, in device-independent units.
inline constexpr WindowRect kInitialWindowRect{10, 10, 1280, 720};

// The rectangle in pixels on a monitor of that DPI: every value times dpi / 96, rounded half
// away from zero as Windows' MulDiv does (15, 15, 1920 x 1080 at 150 %).
WindowRect scaledToDpi(WindowRect rect, int dpi);

// Makes the process aware of each monitor's own DPI (per-monitor v2, looked up at run time),
// so that Windows does not stretch the window's pixels. Call before the first window exists.
// False where the system refuses, has no such notion, or it was set already.
bool enablePerMonitorDpiAwareness();

// The DPI of the monitor nearest the point (in pixels); 96 where it cannot be told.
int dpiOfMonitorNear(int x, int y);

// Moves and sizes the top-level window (an HWND) to the initial rectangle, scaled for the
// monitor nearest its origin. False where that is not possible.
bool placeInitialWindow(void* window);

} // namespace zuvo::host
