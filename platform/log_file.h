#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zuvo::platform {

// A log file that stays bounded: an entry that would take the file past `sizeLimit` bytes
// first moves it to "<file>.1" (replacing the older one) and begins a new file, so the two
// together hold at most about twice the limit. A link, or anything but a regular file, at
// the log's name is never written through: the entry is then not written (false). A new
// file is readable and writable by its owner, readable by the group.
bool appendToLog(const std::filesystem::path& file, std::string_view entry,
                 std::uintmax_t sizeLimit);

// The name the older part of a log is kept under.
std::filesystem::path olderLogFile(const std::filesystem::path& file);

} // namespace zuvo::platform
