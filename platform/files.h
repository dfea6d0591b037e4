#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zuvo::platform {

// Appends the bytes to the file in one write, creating it (owner read-write, group read)
// when missing; others may read and write it meanwhile. False when it cannot be opened or
// written.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes);

// The last `maxBytes` bytes of the regular file at `file`; empty when there is none. A link at
// the path is not followed: a privileged reader must not be led out of a folder others may
// write to.
std::string readRegularFileTail(const std::filesystem::path& file, std::size_t maxBytes);

} // namespace zuvo::platform
