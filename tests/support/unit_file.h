#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace zuvo::test_support {

// The "Key=value" lines of a systemd unit file, comments and section headers left out; a key
// given twice keeps its last value.
std::map<std::string, std::string> readUnitSettings(const std::filesystem::path& file);

} // namespace zuvo::test_support
