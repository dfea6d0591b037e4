#pragma once

#include <string_view>

namespace zuvo::devbackend {

// One line on standard error: "[YYYY-MM-DD HH:MM:SS] text" in local time, as the project's other
// programs write theirs. Lines from several threads never interleave.
void logLine(std::string_view text);

} // namespace zuvo::devbackend
