#pragma once

#include <filesystem>
#include <string_view>

namespace zuvo::client {

// Replaces the file's contents with exactly these bytes. The file may carry credentials, so
// it is readable and writable by the current user only (plus LocalSystem and the
// Administrators, under whom the service runs, on Windows). The bytes go to a temporary file
// in the same folder that is then renamed over the old one, so readers see the old file or
// the new one, never a half-written one. Returns false when any step failed; the old file is
// then left as it was.
bool writeTextFile(const std::filesystem::path& path, std::string_view text);

} // namespace zuvo::client
