#pragma once

#include <windows.h>

namespace zuvo::platform {

// Wine derives a file's DACL from its Unix mode and keeps none that a program sets.
inline bool runningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace zuvo::platform
