#pragma once

#include <windows.h>
#include <optional>
#include <string>

// Windows back end only.
namespace zuvo::platform::windows {

// The path of an open file or folder as the file system reached it, after every link and
// junction, in its plain drive or UNC form (no "\\?\" prefix); nullopt when it cannot be read.
std::optional<std::wstring> finalPathOf(HANDLE handle);

} // namespace zuvo::platform::windows
