#include "client/host/window_cloak.h"

#ifdef _WIN32
#include <windows.h>
#include <dwmapi.h>
#endif

namespace zuvo::host {

#ifdef _WIN32

namespace {

// Windows 8 and later; older SDK headers do not name it.
constexpr DWORD kCloak = 13;

} // namespace

bool setWindowCloaked(void* window, bool cloaked) {
    const BOOL value = cloaked ? TRUE : FALSE;
    return SUCCEEDED(
        DwmSetWindowAttribute(static_cast<HWND>(window), kCloak, &value, sizeof(value)));
}

#else

bool setWindowCloaked(void*, bool) {
    return false;
}

#endif

} // namespace zuvo::host
