/*
 * Reads the machine's local wall-clock time, keeping whole seconds and dropping the milliseconds.
 */
#include "platform/log_line.h"

#include <windows.h>

namespace zuvo::platform {

LocalTime localTimeNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

} // namespace zuvo::platform
