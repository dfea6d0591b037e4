/*
 * Formats one log line as a bracketed time stamp, the text and a newline.
 */
#include "platform/log_line.h"

#include <cstdio>

namespace zuvo::platform {

std::string formatLogLine(const LocalTime& time, std::string_view text) {
    char stamp[64];
    // The count snprintf returns is taken as the stamp's length: 22 bytes for "[2025-03-07
    // 09:05:01] " with a four-digit year.
    const int length =
        std::snprintf(stamp, sizeof stamp, "[%d-%02d-%02d %02d:%02d:%02d] ", time.year, time.month,
                      time.day, time.hour, time.minute, time.second);
    std::string line;
    line.reserve(static_cast<std::size_t>(length) + text.size() + 1);
    line.append(stamp, static_cast<std::size_t>(length));
    line.append(text);
    line.push_back('\n');
    return line;
}

} // namespace zuvo::platform
