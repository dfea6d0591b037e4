/*
 * Writes each log line to standard error with a local-time stamp. The stamp is formatted before
 * the lock is taken, so the lock covers only the stream write.
 */
#include "log.h"

#include <ctime>
#include <iostream>
#include <mutex>

namespace zuvo::devbackend {

void logLine(std::string_view text) {
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "[%Y-%m-%d %H:%M:%S] ", &local);
    const std::lock_guard lock(mutex);
    std::cerr << stamp << text << '\n' << std::flush;
}

} // namespace zuvo::devbackend
