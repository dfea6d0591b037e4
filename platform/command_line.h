#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvo::platform {

// One argument in double quotes by the rules CommandLineToArgvW and the C runtime parse:
// backslashes before a quote (or before the closing quote) are doubled and the quote is
// escaped, so the argument comes back unchanged whatever it holds.
std::u16string quoteWindowsArgument(std::u16string_view argument);

// The executable in plain double quotes (the loader does not unescape the program name, and
// a Windows path holds no quote), then every argument quoted, separated by single spaces.
std::u16string buildWindowsCommandLine(std::u16string_view executable,
                                       const std::vector<std::u16string>& arguments);

} // namespace zuvo::platform
