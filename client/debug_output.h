#pragma once

#include <string_view>

namespace zuvo::client {

// Sends the text and a line feed to the debugger output (standard error on POSIX).
void writeDebugOutput(std::string_view text);

} // namespace zuvo::client
