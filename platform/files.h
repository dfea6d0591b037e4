#pragma once

#include <filesystem>
#include <string_view>

namespace zuvo::platform {

// Appends the bytes to the file in one write, creating it (owner read-write, group read)
// when missing; others may read and write it meanwhile. False when it cannot be opened or
// written.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace zuvo::platform
