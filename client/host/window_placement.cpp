/*
 * Opens the window at kInitialWindowRect, turned from device-independent units into pixels for the
 * DPI of the monitor nearest its origin. System functions newer than the oldest supported Windows
 * are looked up at run time, so where one is absent the code falls back to 96 DPI, which leaves
 * the rectangle unchanged, or reports false.
 */
#include "client/host/window_placement.h"

#include <cmath>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zuvo::host {
namespace {

int scaled(int value, int dpi) {
    // Multiplies in double before dividing so nothing is truncated early. For example, 10 at 120
    // DPI is 12.5, which llround rounds to 13.
    return static_cast<int>(std::llround(static_cast<double>(value) * dpi / kReferenceDpi));
}

} // namespace

WindowRect scaledToDpi(WindowRect rect, int dpi) {
    return {scaled(rect.x, dpi), scaled(rect.y, dpi), scaled(rect.width, dpi),
            scaled(rect.height, dpi)};
}

#ifdef _WIN32

namespace {

// Newer than the oldest Windows the program supports, so looked up rather than linked.
template <typename Function> Function systemFunction(const wchar_t* library, const char* name) {
    // A library already loaded is reused. One loaded here is never freed, so the returned pointer
    // stays valid.
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        module = LoadLibraryW(library);
    }
    return module == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

bool enablePerMonitorDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto setContext =
        systemFunction<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
    // The short-circuit means a missing function gives false without a call.
    return setContext != nullptr && setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

int dpiOfMonitorNear(int x, int y) {
    // MDT_EFFECTIVE_DPI = 0; shcore.dll arrived with Windows 8.1.
    using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    const auto getDpi = systemFunction<GetDpiForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    // A point outside every monitor still maps to the nearest one.
    HMONITOR monitor = MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    // Any failure, or a zero DPI, gives 96, which scaledToDpi leaves unscaled.
    if (getDpi == nullptr || monitor == nullptr || FAILED(getDpi(monitor, 0, &dpiX, &dpiY)) ||
        dpiY == 0) {
        return kReferenceDpi;
    }
    return static_cast<int>(dpiY);
}

bool placeInitialWindow(void* window) {
    // The unscaled origin (10, 10) serves as the pixel point for finding the monitor.
    const WindowRect rect = scaledToDpi(
        kInitialWindowRect, dpiOfMonitorNear(kInitialWindowRect.x, kInitialWindowRect.y));
    // Neither the window's z-order nor focus changes, only its position and size.
    return SetWindowPos(static_cast<HWND>(window), nullptr, rect.x, rect.y, rect.width, rect.height,
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

#else

bool enablePerMonitorDpiAwareness() {
    return false;
}

int dpiOfMonitorNear(int, int) {
    return kReferenceDpi;
}

bool placeInitialWindow(void*) {
    return false;
}

#endif

} // namespace zuvo::host
