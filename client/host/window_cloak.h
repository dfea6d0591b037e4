#pragma once

namespace zuvo::host {

// Keeps a top-level window (an HWND) off the screen while it is shown and draws its frames, or
// puts it on the screen again. Returns whether the system did so; where it cannot (other
// systems), the caller hides the window's content another way.
bool setWindowCloaked(void* window, bool cloaked);

} // namespace zuvo::host
