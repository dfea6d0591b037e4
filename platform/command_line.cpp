/*
 * Builds a Windows command line: the executable wrapped in quotes, then each argument quoted and
 * escaped so the standard Windows parsing rules read it back unchanged.
 */
#include "platform/command_line.h"

namespace zuvo::platform {

std::u16string quoteWindowsArgument(std::u16string_view argument) {
    std::u16string quoted;
    quoted.reserve(argument.size() + 2);
    quoted.push_back(u'"');
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            // Backslashes before a quote are doubled and one more escapes the quote: a\"b becomes
            // "a\\\"b".
            quoted.append(2 * backslashes + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, u'\\');
    quoted.push_back(u'"');
    return quoted;
}

std::u16string buildWindowsCommandLine(std::u16string_view executable,
                                       const std::vector<std::u16string>& arguments) {
    std::u16string line;
    line.push_back(u'"');
    line.append(executable);
    line.push_back(u'"');
    for (const auto& argument : arguments) {
        line.push_back(u' ');
        line.append(quoteWindowsArgument(argument));
    }
    return line;
}

} // namespace zuvo::platform
