#pragma once

#include <windows.h>
#include <optional>
#include <string>
#include <string_view>

// Windows back end only.
namespace zuvo::platform::windows {

// The path of an open file or folder as the file system reached it, after every link and
// junction, in its plain drive or UNC form (no "\\?\" prefix); nullopt when it cannot be read.
std::optional<std::wstring> finalPathOf(HANDLE handle);

// The final path of the existing file or folder at `path`; nullopt when there is none or it
// cannot be opened. The runtime library's own canonical form does not follow links on Windows.
std::optional<std::wstring> finalPathOfExisting(const std::wstring& path);

// Whether two paths are the same text as the file system compares names: ordinally, without
// regard to case (the system's own upper-case table, not the locale's).
bool samePathText(std::wstring_view a, std::wstring_view b);

} // namespace zuvo::platform::windows
