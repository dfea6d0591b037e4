/*
 * Derives whole seconds and milliseconds since the epoch from the virtual now(), so a clock that
 * overrides now moves both; duration_cast truncates any remainder.
 */
#include "clock.h"

namespace zuvo::devbackend {

std::int64_t Clock::nowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

std::int64_t Clock::nowMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::now() const {
    return std::chrono::system_clock::now();
}

} // namespace zuvo::devbackend
